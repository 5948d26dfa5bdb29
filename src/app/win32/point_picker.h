// Lets the user click one point anywhere on the screen: a nearly
// transparent window over every monitor with a crosshair takes the next
// press. The left button picks (in pixels from the primary monitor's
// top-left corner, which is Windows' screen origin); Escape, another
// button, or the window losing the pointer cancels.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>

#include "app/win32/window_host.h"

namespace strikeloom::app {

class PointPicker {
public:
    using Done = std::function<void(std::optional<PickedPlace>)>;

    PointPicker() = default;
    ~PointPicker();
    PointPicker(const PointPicker&) = delete;
    PointPicker& operator=(const PointPicker&) = delete;

    // A pick already under way is cancelled first.
    void pick(Done done);

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    void finish(std::optional<PickedPlace> point);

    HWND window_ = nullptr;
    Done done_;
};

}  // namespace strikeloom::app
