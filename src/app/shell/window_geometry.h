// The window's remembered geometry: the file that keeps it between runs, and
// the rules that bring it back onto the monitors there are now. Pure
// functions of their arguments (and the file), without a display.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "app/protocol/window_side.h"

namespace strikeloom::app {

// A rectangle in logical pixels on the desktop.
struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;
};

// The window's last normal geometry (neither maximised, full screen nor
// minimised). Where the desktop does not tell a program where its window is
// (Wayland), only the size is kept.
struct RememberedGeometry {
    Rect rect;
    bool has_position = false;
    bool operator==(const RememberedGeometry&) const = default;
};

// Where the window comes back, and on which monitor (an index of the work
// areas it was settled against).
struct Settled {
    Rect rect;
    std::size_t monitor = 0;
    bool operator==(const Settled&) const = default;
};

// The file's text: a [window] group with width and height, and x and y when
// the position is known. Nothing for text that is not such a group, or with
// sides outside 1 ... the largest window side; a position that cannot be read
// leaves the size alone.
std::optional<RememberedGeometry> parse_window_geometry(std::string_view text);
std::string format_window_geometry(const RememberedGeometry& geometry);

// The largest file read: the file holds four short lines.
inline constexpr long kMaxGeometryFileSize = 4096;

// Nothing when the file is absent or unreadable, and for anything at `path`
// but a regular file of at most that size (a link, a FIFO, a device).
std::optional<RememberedGeometry> read_window_geometry(const std::string& path);
// Replaces the file at once (never a half-written one), making its folder.
bool write_window_geometry(const std::string& path, const RememberedGeometry& geometry);

// How much of the window's top strip, where its title bar is, must lie in a
// monitor's work area for the window to stay where it was: the whole strip's
// height over this width.
inline constexpr int kTitleStripHeight = 32;
inline constexpr int kTitleStripWidth = 64;

// The geometry the window comes back at, given the monitors' work areas now.
// Its size is capped to the work area of the monitor it is on (the one it
// overlaps most, else the nearest one; without a position, the primary one).
// The position stays as it was while the title strip can still be reached
// and the size was not capped; otherwise the window is moved inside that
// work area. Nothing without monitors.
std::optional<Settled> settle_window_geometry(const RememberedGeometry& remembered, std::span<const Rect> work_areas,
                                              std::size_t primary);

// Where a window of this size goes to share `around`'s centre, moved inside
// `area` (to its top-left corner where it is larger).
std::pair<int, int> centred_on(const Rect& around, int width, int height, const Rect& area);

}  // namespace strikeloom::app
