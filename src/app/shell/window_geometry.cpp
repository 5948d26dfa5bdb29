/*
 * Turns a window's rectangle into key-file text and back, and fits a remembered rectangle onto a
 * set of work areas. A read passes through the file checks and then the parser, which refuses
 * numbers out of range, so settling starts from bounded values. Settling picks a monitor, caps the
 * size to it and moves the window only if it must. No state is kept between calls, and failure
 * comes back as an empty optional or false.
 */
#include "app/shell/window_geometry.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "app/shell/glib_ptr.h"

namespace strikeloom::app {
namespace {

constexpr const char* kGroup = "window";

struct FileCloser {
    explicit FileCloser(int descriptor) : fd(descriptor) {}
    int fd;
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;
    ~FileCloser() { close(fd); }
};

struct KeyFileFree {
    void operator()(GKeyFile* file) const noexcept { g_key_file_unref(file); }
};
using KeyFilePtr = std::unique_ptr<GKeyFile, KeyFileFree>;

// The error is checked as well as the range: GLib returns 0 for a missing or malformed key, and 0
// is a valid x or y.
std::optional<int> read_int(GKeyFile* file, const char* key, int low, int high) {
    GError* raw = nullptr;
    const gint value = g_key_file_get_integer(file, kGroup, key, &raw);
    const GErrorPtr error(raw);
    if (error || value < low || value > high) return std::nullopt;
    return value;
}

// Both sides must be positive before they are multiplied: rectangles apart on both axes may give
// -10 and -20, whose product of 200 would pass for an overlap.
long long overlap_area(const Rect& a, const Rect& b) {
    const long long w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const long long h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

// An axis on which the rectangles touch or overlap adds 0. A window at x 2000, level with an area
// that ends at 1920, gives 80 * 80 = 6400.
long long squared_gap(const Rect& a, const Rect& b) {
    const long long dx = std::max({0, b.x - (a.x + a.width), a.x - (b.x + b.width)});
    const long long dy = std::max({0, b.y - (a.y + a.height), a.y - (b.y + b.height)});
    return dx * dx + dy * dy;
}

// Whether enough of the title strip lies in `area` to grab the window by it.
bool title_strip_reachable(const Rect& window, const Rect& area) {
    const Rect strip{window.x, window.y, window.width, std::min(kTitleStripHeight, window.height)};
    const int left = std::max(strip.x, area.x);
    const int right = std::min(strip.x + strip.width, area.x + area.width);
    const bool whole_height = strip.y >= area.y && strip.y + strip.height <= area.y + area.height;
    // A window 800 wide at x -736 still shows 64 pixels in an area that starts at 0, and counts as
    // reachable; at -737 it does not. A window narrower than kTitleStripWidth must lie inside over
    // its full width.
    return whole_height && right - left >= std::min(kTitleStripWidth, strip.width);
}

// The monitor a window at `rect` belongs to: the one it overlaps most, else
// the nearest; the primary one wins ties.
std::size_t monitor_of(const Rect& rect, std::span<const Rect> areas, std::size_t primary) {
    std::size_t best = primary;
    long long best_overlap = overlap_area(rect, areas[primary]);
    long long best_gap = squared_gap(rect, areas[primary]);
    for (std::size_t i = 0; i < areas.size(); ++i) {
        const long long overlap = overlap_area(rect, areas[i]);
        const long long gap = squared_gap(rect, areas[i]);
        // Strict comparisons let the primary, taken first, win ties. The gap counts only while
        // neither candidate overlaps the window; after that, only a larger overlap replaces the
        // best.
        if (overlap > best_overlap || (best_overlap == 0 && overlap == 0 && gap < best_gap)) {
            best = i;
            best_overlap = overlap;
            best_gap = gap;
        }
    }
    return best;
}

// The inner max keeps the upper bound from falling below the lower one, which std::clamp does not
// allow. In an area from 0 to 1920, length 800 limits the start to 1120, and length 2500 pins it
// to 0.
int clamp_into(int start, int length, int area_start, int area_length) {
    return std::clamp(start, area_start, area_start + std::max(0, area_length - length));
}

}  // namespace

std::optional<RememberedGeometry> parse_window_geometry(std::string_view text) {
    const KeyFilePtr file(g_key_file_new());
    if (!g_key_file_load_from_data(file.get(), text.data(), text.size(), G_KEY_FILE_NONE, nullptr)) {
        return std::nullopt;
    }
    const auto width = read_int(file.get(), "width", 1, kMaxWindowSide);
    const auto height = read_int(file.get(), "height", 1, kMaxWindowSide);
    if (!width || !height) return std::nullopt;
    RememberedGeometry geometry{{0, 0, *width, *height}, false};
    // X11's coordinates are signed 16-bit numbers.
    const auto x = read_int(file.get(), "x", -kMaxWindowSide - 1, kMaxWindowSide);
    const auto y = read_int(file.get(), "y", -kMaxWindowSide - 1, kMaxWindowSide);
    if (x && y) {
        geometry.rect.x = *x;
        geometry.rect.y = *y;
        geometry.has_position = true;
    }
    return geometry;
}

std::string format_window_geometry(const RememberedGeometry& geometry) {
    const KeyFilePtr file(g_key_file_new());
    if (geometry.has_position) {
        g_key_file_set_integer(file.get(), kGroup, "x", geometry.rect.x);
        g_key_file_set_integer(file.get(), kGroup, "y", geometry.rect.y);
    }
    g_key_file_set_integer(file.get(), kGroup, "width", geometry.rect.width);
    g_key_file_set_integer(file.get(), kGroup, "height", geometry.rect.height);
    const GCharPtr text(g_key_file_to_data(file.get(), nullptr, nullptr));
    return text ? std::string(text.get()) : std::string();
}

std::optional<RememberedGeometry> read_window_geometry(const std::string& path) {
    // Only a regular file of a sensible size is read: a FIFO there would
    // hold the start up for ever, a link to a device (/dev/zero) would be
    // read without end. Opened without following a link or waiting for a
    // writer; anything else is no geometry.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    const FileCloser closer{fd};
    struct stat info {};
    // Asked of the open descriptor, not the path, so the file checked is the one read even if the
    // path is replaced meanwhile.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMaxGeometryFileSize) return std::nullopt;
    // The extra byte tells a file of exactly 4096 bytes, which is accepted, from a longer one,
    // which fills the buffer and is refused.
    std::string text(static_cast<std::size_t>(kMaxGeometryFileSize) + 1, '\0');
    std::size_t length = 0;
    while (length < text.size()) {
        const ssize_t n = read(fd, text.data() + length, text.size() - length);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        length += static_cast<std::size_t>(n);
    }
    if (length > static_cast<std::size_t>(kMaxGeometryFileSize)) return std::nullopt;  // it grew meanwhile
    return parse_window_geometry(std::string_view(text.data(), length));
}

bool write_window_geometry(const std::string& path, const RememberedGeometry& geometry) {
    const GCharPtr folder(g_path_get_dirname(path.c_str()));
    if (g_mkdir_with_parents(folder.get(), 0700) != 0) return false;
    const std::string text = format_window_geometry(geometry);
    return g_file_set_contents(path.c_str(), text.c_str(), static_cast<gssize>(text.size()), nullptr);
}

std::optional<Settled> settle_window_geometry(const RememberedGeometry& remembered, std::span<const Rect> work_areas,
                                              std::size_t primary) {
    if (work_areas.empty()) return std::nullopt;
    if (primary >= work_areas.size()) primary = 0;
    Rect rect = remembered.rect;
    const std::size_t monitor = remembered.has_position ? monitor_of(rect, work_areas, primary) : primary;
    const Rect& area = work_areas[monitor];
    // Taken before the size is capped; afterwards it would always be true.
    const bool fits = rect.width <= area.width && rect.height <= area.height;
    rect.width = std::min(rect.width, area.width);
    rect.height = std::min(rect.height, area.height);
    if (!remembered.has_position) return Settled{{0, 0, rect.width, rect.height}, monitor};
    // Every work area is tried, not just the chosen one: a window mostly on one monitor may have
    // its title strip on another.
    const bool reachable = std::any_of(work_areas.begin(), work_areas.end(),
                                       [&](const Rect& a) { return title_strip_reachable(rect, a); });
    if (!fits || !reachable) {
        // A window of 2560x1400 at (100, 50) on a 1920x1080 area at the origin has been capped, so
        // it lands at (0, 0) and fills the area.
        rect.x = clamp_into(rect.x, rect.width, area.x, area.width);
        rect.y = clamp_into(rect.y, rect.height, area.y, area.height);
    }
    return Settled{rect, monitor};
}

std::pair<int, int> centred_on(const Rect& around, int width, int height, const Rect& area) {
    const int x = around.x + (around.width - width) / 2;
    const int y = around.y + (around.height - height) / 2;
    return {clamp_into(x, width, area.x, area.width), clamp_into(y, height, area.y, area.height)};
}

}  // namespace strikeloom::app
