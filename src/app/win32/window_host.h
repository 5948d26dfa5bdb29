// The window operations as the page's router asks them of the window
// (win32_window.h carries them out). Nothing here includes an OS header.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace strikeloom::app {

struct PickedPlace {
    int x = 0;
    int y = 0;
};

class WindowHost {
public:
    virtual ~WindowHost() = default;
    // Each returns the reason it was not done, or nothing once it was.
    virtual std::optional<std::string> set_size(int width, int height) = 0;
    virtual std::optional<std::string> center() = 0;
    virtual std::optional<std::string> set_min_size(int width, int height) = 0;
    virtual std::optional<std::string> set_always_on_top(bool value) = 0;
    virtual std::optional<std::string> minimize() = 0;
    // Closes the window once the page has its answer.
    virtual void close_soon() = 0;
    virtual std::optional<std::string> start_dragging() = 0;
    virtual std::optional<std::string> toggle_maximize() = 0;
    // `done` runs once, with the point or nothing when the pick was
    // cancelled.
    virtual void pick_point(std::function<void(std::optional<PickedPlace>)> done) = 0;
    virtual std::optional<std::pair<int, int>> restored_size() const = 0;
};

}  // namespace strikeloom::app
