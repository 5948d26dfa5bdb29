// The window's place between runs: its restored rectangle (in the screen's
// pixels) and whether it was maximised, kept in window.txt in the program's
// data folder as one line "x y width height maximized". Nothing here
// includes an OS header.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace strikeloom::app {

struct WindowPlace {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool maximized = false;
    bool operator==(const WindowPlace&) const = default;
};

std::string write_window_place(const WindowPlace& place);
// Nothing for text that is not such a line, or sides outside 1 ... 32767.
std::optional<WindowPlace> read_window_place(std::string_view text);

std::optional<WindowPlace> load_window_place(const std::filesystem::path& file);
// Replaces the file whole (a temporary beside it, then renamed over it).
bool save_window_place(const std::filesystem::path& file, const WindowPlace& place);

}  // namespace strikeloom::app
