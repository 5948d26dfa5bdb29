/*
 * Turns the window's place into one line of text and back, and keeps that line in a file. Loading
 * reads a bounded amount and accepts only a complete line with values in range; otherwise the
 * caller gets nothing. Saving writes a temporary file and renames it, so a failed write leaves the
 * earlier file as it was.
 */
#include "app/win32/window_place.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "app/protocol/window_side.h"

namespace strikeloom::app {
namespace {

constexpr std::size_t kMaxPlaceFileSize = 256;
constexpr int kLargestCoordinate = 1 << 20;

// Takes one number off the front of text, so that successive calls walk along the line. Overflow
// counts as a failure.
bool read_int(std::string_view& text, int& out) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (error != std::errc() || end == text.data()) return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}

}  // namespace

std::string write_window_place(const WindowPlace& p) {
    return std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.width) + " " +
           std::to_string(p.height) + " " + (p.maximized ? "1" : "0") + "\n";
}

std::optional<WindowPlace> read_window_place(std::string_view text) {
    WindowPlace p;
    int maximized = 0;
    if (!read_int(text, p.x) || !read_int(text, p.y) || !read_int(text, p.width) || !read_int(text, p.height) ||
        !read_int(text, maximized)) {
        return std::nullopt;
    }
    // After the fifth number only a single newline or the end may follow; "\r\n" is refused.
    if (text != "\n" && !text.empty()) return std::nullopt;
    if (p.width < 1 || p.height < 1 || p.width > kMaxWindowSide || p.height > kMaxWindowSide) {
        return std::nullopt;
    }
    if (p.x < -kLargestCoordinate || p.x > kLargestCoordinate || p.y < -kLargestCoordinate ||
        p.y > kLargestCoordinate || (maximized != 0 && maximized != 1)) {
        return std::nullopt;
    }
    p.maximized = maximized == 1;
    return p;
}

std::optional<WindowPlace> load_window_place(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    // One byte over the limit, so a file of 256 bytes can be told from a longer one.
    std::string text(kMaxPlaceFileSize + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got > kMaxPlaceFileSize) return std::nullopt;
    text.resize(got);
    return read_window_place(text);
}

bool save_window_place(const std::filesystem::path& file, const WindowPlace& place) {
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << write_window_place(place);
        // Closed before the check so that an error in the final flush is seen too, and before the
        // rename.
        out.close();
        if (!out) return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, file, error);
    return !error;
}

}  // namespace strikeloom::app
