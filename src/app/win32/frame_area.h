// Which part of the frameless window a point is on: the edges and corners
// that resize it (a band `border` pixels wide inside its rectangle), or the
// rest, which is the page's. Nothing here includes an OS header.
#pragma once

namespace strikeloom::app {

enum class FrameArea { Inside, Left, Right, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };

// `x` and `y` from the window's top-left corner.
FrameArea frame_area(int width, int height, int x, int y, int border);

}  // namespace strikeloom::app
