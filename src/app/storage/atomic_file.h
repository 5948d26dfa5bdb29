// A small file of the program's own, replaced whole or not at all: new
// contents go to a temporary file beside it and reach the disk (fsync)
// before they take the file's name, and the copy they replace is kept
// beside it. Whenever the process or the machine stops, the file or its
// kept copy holds a whole version, and a failed write leaves both as they
// were.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace strikeloom::app {

// PATH.tmp: the new contents while they are written.
std::string temporary_path(const std::string& path);
// PATH.bak: the contents before the last replacement.
std::string previous_path(const std::string& path);

// The steps of a replacement, each done when it is reported.
enum class ReplaceStep {
    TemporaryWritten,  // PATH.tmp holds the new contents on the disk
    PreviousKept,      // the old PATH is PATH.bak now (PATH is absent)
    Replaced,          // PATH holds the new contents
};

// Makes `path` hold `contents` (mode 0600): 0 once done, else the errno of
// the step that failed, with PATH and PATH.bak as they were (or, after
// PreviousKept, the old contents at PATH.bak only). `after_step`, when set,
// is told of each step as it is done.
int replace_file(const std::string& path, std::string_view contents,
                 const std::function<void(ReplaceStep)>& after_step = {});

// The folder the file is in (".", "/" where the path says no more).
std::string file_folder(const std::string& path);

// What a failed replacement's errno means to the user, as the end of "Your
// settings could not be saved: ...".
std::string write_failure_text(int error, const std::string& path);

struct FileRead {
    std::optional<std::string> contents;  // when it was read
    bool absent = false;                  // nothing of that name
    std::string why;                      // otherwise, why it could not be read
};

// Reads a regular file of at most `max_size` bytes. Anything else of that
// name (a folder, a FIFO, a device) is refused without blocking on it.
FileRead read_small_file(const std::string& path, std::size_t max_size);

}  // namespace strikeloom::app
