// One file of a table that strikeloom-embed compiled into the program: its
// path as served, its MIME type and its bytes, compressed with Brotli or (a
// build without a Brotli decoder: Windows) as they are.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace strikeloom::app {

struct EmbeddedFile {
    std::string_view path;  // "index.html", "assets/index-1a2b.js"; no leading slash
    std::string_view mime;
    std::span<const unsigned char> bytes;
    std::size_t size;    // uncompressed
    bool brotli = true;  // else `bytes` are the file itself
};

// The entry of the table with exactly this path, or none. The table is sorted
// by path.
const EmbeddedFile* find_file(std::span<const EmbeddedFile> table, std::string_view path) noexcept;

// The file's original bytes; nothing when they cannot be restored (a damaged
// table, out of memory).
std::optional<std::string> decompress(const EmbeddedFile& file) noexcept;

}  // namespace strikeloom::app
