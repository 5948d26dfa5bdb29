// A private X server (Xvfb), with a real window manager (openbox) or none,
// for one test, and the queries the tests make of it: windows by title,
// their geometry and state, the pointer's buttons, what the screen shows.
// Both servers end with the object. Also a temporary home for the programs
// under test.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"

struct _XDisplay;

namespace strikeloom::testing {

// X11's window id, without Xlib's header (whose macros clash with the
// engine's names).
using XWindow = unsigned long;
// The pointer's primary button in pointer_buttons() (Xlib's Button1Mask).
inline constexpr unsigned kButton1Down = 1u << 8;

// A fresh folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

struct Geometry {
    int x = 0;  // of the window's content, on the root window
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Geometry&) const = default;
};

// Who manages the windows on the test's screen.
enum class WindowManager { Openbox, Absent };

class XSession {
public:
    static constexpr int kScreenWidth = 1280;
    static constexpr int kScreenHeight = 1024;

    explicit XSession(WindowManager manager = WindowManager::Openbox);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    bool ready() const { return display_ != nullptr; }
    const std::string& name() const { return name_; }

    // The environment for a program under test: this display, and the XDG
    // folders and home under `home`.
    Env environment(const std::filesystem::path& home) const;

    WindowManager manager() const { return manager_; }

    // The window with this title (_NET_WM_NAME), once it is mapped: one the
    // window manager lists, or without one a mapped top-level window.
    std::optional<XWindow> find_window(const std::string& title,
                                       std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Every such window with this title, now.
    std::vector<XWindow> windows(const std::string& title);
    Geometry geometry(XWindow window);
    std::string window_name(XWindow window);         // its title (_NET_WM_NAME)
    std::vector<std::string> state(XWindow window);  // _NET_WM_STATE atom names
    bool has_state(XWindow window, const std::string& name);
    std::optional<std::pair<int, int>> min_size(XWindow window);  // from WM_NORMAL_HINTS
    std::vector<long> frame_extents(XWindow window);              // _NET_FRAME_EXTENTS
    std::optional<XWindow> active_window();
    std::string wm_class(XWindow window);                         // "instance/class"
    std::string text_property(XWindow window, const char* name);  // a STRING property, like WM_WINDOW_ROLE
    std::vector<unsigned long> icon_sizes(XWindow window);        // widths of the _NET_WM_ICON images
    unsigned pointer_buttons();                                   // Button1Mask ... of the pointer's state
    bool any_key_down();                                          // from XQueryKeymap
    // What the screen shows in `area` (root coordinates), row by row, each
    // pixel as 0xRRGGBB: what the user sees, for a page's state that shows
    // nowhere else.
    std::vector<std::uint32_t> pixels(const Geometry& area);
    // One frame of the screen: where `window` is and what `area` shows, both
    // read while the server is grabbed, so that they belong together.
    struct Frame {
        Geometry window;
        std::vector<std::uint32_t> pixels;
    };
    Frame frame(XWindow window, const Geometry& area);
    // Asks the window manager to close the window, as its close button would.
    void request_close(XWindow window);

    // Runs xdotool with these arguments on this display; its exit status.
    int xdotool(const std::vector<std::string>& args);

    // Polls `done` (for changes that the window manager makes on its own
    // time); false when it has not happened within four times the timeout.
    bool eventually(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10));

private:
    unsigned long atom(const char* name);
    WindowManager manager_;
    pid_t xvfb_ = -1;
    pid_t wm_ = -1;
    std::string name_;
    _XDisplay* display_ = nullptr;
    TempDir wm_home_;
};

}  // namespace strikeloom::testing
