#include "app/win32/frame_area.h"

namespace strikeloom::app {

FrameArea frame_area(int width, int height, int x, int y, int border) {
    if (x < 0 || y < 0 || x >= width || y >= height) return FrameArea::Inside;
    const bool left = x < border;
    const bool right = x >= width - border;
    const bool top = y < border;
    const bool bottom = y >= height - border;
    if (top && left) return FrameArea::TopLeft;
    if (top && right) return FrameArea::TopRight;
    if (bottom && left) return FrameArea::BottomLeft;
    if (bottom && right) return FrameArea::BottomRight;
    if (left) return FrameArea::Left;
    if (right) return FrameArea::Right;
    if (top) return FrameArea::Top;
    if (bottom) return FrameArea::Bottom;
    return FrameArea::Inside;
}

}  // namespace strikeloom::app
