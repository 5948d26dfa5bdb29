// Once the page rests, this process alone maps WebKit's libraries, and the
// pages of their code that it read while the page was shown are charged to
// it alone (some 50 MiB of the files' pages, where its web process shared
// them before). They are clean copies of the files: the kernel is told they
// are cold, and takes them back; what is needed again is read back from the
// page cache as it is used.
#pragma once

namespace strikeloom::app {

// Tells the kernel that the pages of this process's read-only file mappings
// (code and constant data of its libraries) are cold. Returns at once.
void give_back_file_pages();

}  // namespace strikeloom::app
