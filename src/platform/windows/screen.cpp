/*
 * Reads the cursor and the monitors from user32 at each call, with nothing cached, so a changed
 * display layout shows at the next call.
 */
#include "platform/windows/screen.h"

#include <windows.h>

namespace strikeloom::windows {
namespace {

class CursorPos final : public CursorProbe {
public:
    std::optional<CursorSample> sample() override {
        POINT p{};
        if (GetCursorPos(&p) == 0) return std::nullopt;
        return CursorSample{p.x, p.y, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
};

BOOL CALLBACK add_monitor(HMONITOR, HDC, LPRECT rect, LPARAM data) {
    auto* rects =
        reinterpret_cast<std::vector<ScreenRect>*>(data);  // NOLINT(performance-no-int-to-ptr): the caller's pointer
    // The right and bottom edges are exclusive, so a monitor from 1920 to 3840 is 1920 wide; left
    // and top can be negative.
    rects->push_back({rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top});
    return TRUE;
}

}  // namespace

std::unique_ptr<CursorProbe> open_cursor_probe() { return std::make_unique<CursorPos>(); }

std::optional<std::vector<ScreenRect>> monitors() {
    std::vector<ScreenRect> rects;
    // The callback runs before this call returns, so it can fill the local vector through its
    // address.
    if (EnumDisplayMonitors(nullptr, nullptr, add_monitor, reinterpret_cast<LPARAM>(&rects)) == 0 || rects.empty()) {
        return std::nullopt;
    }
    return rects;
}

}  // namespace strikeloom::windows
