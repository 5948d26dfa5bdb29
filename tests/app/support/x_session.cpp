/*
 * Runs a private Xvfb server, with openbox on it unless the manager is Absent, and watches it
 * through an Xlib connection of its own. The constructor goes in a fixed order: server, display
 * number, connection, window manager, then a probe window that proves windows are managed. If that
 * proof fails, the connection is closed and display_ is null, and the queries need it to be set.
 * They read what the server, the window manager or the program publishes, while eventually does
 * the polling and xdotool, run as a separate process, does the input.
 */
#include "app/support/x_session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <thread>

#include "support/end_process.h"

namespace strikeloom::testing {
namespace fs = std::filesystem;

namespace {

// Both pointer arrays are built before the fork, since the child of a process with threads should
// not allocate memory. They point into argv and env, which must outlive the exec. A failed fork
// returns -1, but a failed exec shows only as exit code 127 in the child.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, int keep_fd = -1) {
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    envp.reserve(env.size() + 1);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // The servers end with the test, even when it is killed.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        if (!getenv("STRIKELOOM_TEST_X_LOGS")) dup2(null, STDERR_FILENO);
        // The pipe was opened close-on-exec; clearing the flag in the child lets this one
        // descriptor survive the exec, and the parent's copy keeps its flag.
        if (keep_fd >= 0) fcntl(keep_fd, F_SETFD, 0);
        execve(args[0], args.data(), envp.data());
        _exit(127);
    }
    return pid;
}

// Xlib's default handler ends the whole process on an error. A window can vanish between being
// listed and being asked about, and with this handler that query just reports failure.
int ignore_x_errors(Display*, XErrorEvent*) { return 0; }

}  // namespace

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "strikeloom-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

XSession::XSession(WindowManager manager) : manager_(manager) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    xvfb_ = spawn({"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                   std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24", "-nolisten", "tcp",
                   "-noreset"},
                  {}, fds[1]);
    // With the parent's copy of the write end closed, the read below sees the end of the pipe if
    // the server dies early, instead of waiting out the poll.
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // With -displayfd the server picks a free display itself and writes its number and a newline:
    // "57\n" makes name_ ":57". The 20 seconds apply to each byte, not to the whole number.
    while (poll(&p, 1, 20000) > 0) {
        char c;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) return;
    name_ = ":" + number;

    // The handler holds for the whole process, not for this connection alone, and is set before
    // the first request that could fail.
    XSetErrorHandler(ignore_x_errors);
    display_ = XOpenDisplay(name_.c_str());
    if (!display_ || manager_ == WindowManager::Absent) return;

    // The environment is passed whole, with a temporary home and config folder, so the user's own
    // openbox settings play no part.
    wm_ = spawn({"/usr/bin/openbox", "--sm-disable"},
                {"DISPLAY=" + name_, "HOME=" + wm_home_.path().string(),
                 "XDG_CONFIG_HOME=" + (wm_home_.path() / "config").string(), "PATH=/usr/bin:/bin"});
    // The window manager is ready once it names itself on the root window.
    const bool managed = eventually([&] {
        Atom type;
        int format;
        unsigned long count;
        unsigned long after;
        unsigned char* data = nullptr;
        const bool found = XGetWindowProperty(display_, DefaultRootWindow(display_), atom("_NET_SUPPORTING_WM_CHECK"),
                                              0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                                              &data) == Success &&
                           count == 1;
        if (data) XFree(data);
        return found;
    });
    // It names itself before it has finished starting: a window mapped in
    // between is never managed (openbox loses its map request while it still
    // loads its theme, seconds on a system whose font caches are not made
    // yet). So it is ready once it has managed a window of the test's own.
    if (!managed || !manages_a_window()) {
        // A null display_ marks the failed start, and keeps the destructor from closing the
        // connection twice.
        XCloseDisplay(display_);
        display_ = nullptr;
    }
}

// Maps a tiny window until the window manager lists it, then destroys it and waits for it to leave
// the list, so that no test finds the probe among its windows.
bool XSession::manages_a_window() {
    const Window probe = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    const std::string title = kProbeTitle;
    XChangeProperty(display_, probe, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
    // A request it lost is asked again, until it has finished starting
    // (a minute at most on a slow machine).
    bool managed = false;
    // eventually waits four times the time it is given, so each attempt lasts about 100 ms and 600
    // of them about a minute.
    for (int attempt = 0; attempt < 600 && !managed; ++attempt) {
        // Mapping a window that is already mapped does nothing, so repeating the request is
        // harmless when the first one was only slow.
        XMapWindow(display_, probe);
        XFlush(display_);
        managed = eventually([&] { return !windows(kProbeTitle).empty(); }, std::chrono::milliseconds(25));
    }
    XDestroyWindow(display_, probe);
    XSync(display_, False);
    return managed && eventually([&] { return windows(kProbeTitle).empty(); });
}

XSession::~XSession() {
    // The connection closes while the server still runs, and the window manager goes before the
    // server it depends on. Xlib ends the process when it finds its server gone.
    if (display_) XCloseDisplay(display_);
    if (wm_ > 0) end_process(wm_, "openbox");
    if (xvfb_ > 0) end_process(xvfb_, "the X server");
}

Env XSession::environment(const fs::path& home) const {
    Env env;
    // The environment starts empty and takes only these from the test's own, so the user's session
    // bus or Wayland display does not reach the program.
    for (const char* keep : {"PATH", "LANG", "LC_ALL", "ASAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"}) {
        if (const char* v = getenv(keep)) env[keep] = v;
    }
    env["DISPLAY"] = name_;
    env["HOME"] = home.string();
    for (const char* dir : {"data", "config", "cache", "state", "runtime"}) fs::create_directories(home / dir);
    // The runtime folder must be open to its owner alone; programs that follow the XDG rules may
    // refuse it otherwise.
    fs::permissions(home / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    env["XDG_DATA_HOME"] = (home / "data").string();
    env["XDG_CONFIG_HOME"] = (home / "config").string();
    env["XDG_CACHE_HOME"] = (home / "cache").string();
    env["XDG_STATE_HOME"] = (home / "state").string();
    env["XDG_RUNTIME_DIR"] = (home / "runtime").string();
    env["NO_AT_BRIDGE"] = "1";  // no accessibility bus here
    env["GTK_A11Y"] = "none";
    return env;
}

unsigned long XSession::atom(const char* name) { return XInternAtom(display_, name, False); }

std::string XSession::window_name(XWindow window) {
    Atom type;
    int format;
    unsigned long count = 0;
    unsigned long after;
    unsigned char* name = nullptr;
    std::string text;
    // The length counts 32-bit units, so 256 reads up to 1024 bytes of title. A missing property
    // still returns Success, with null data, and gives an empty name.
    if (XGetWindowProperty(display_, window, atom("_NET_WM_NAME"), 0, 256, False, atom("UTF8_STRING"), &type, &format,
                           &count, &after, &name) == Success &&
        name) {
        text.assign(reinterpret_cast<char*>(name), count);
    }
    if (name) XFree(name);
    return text;
}

std::vector<XWindow> XSession::windows(const std::string& title) {
    std::vector<XWindow> found;
    if (manager_ == WindowManager::Absent) {
        // No one keeps a list: the mapped children of the root.
        Window root;
        Window parent;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) return found;
        // Without a window manager nothing puts a frame around windows, so a program's top-level
        // windows are direct children of the root.
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(display_, children[i], &attributes) && attributes.map_state == IsViewable &&
                window_name(children[i]) == title) {
                found.push_back(children[i]);
            }
        }
        if (children) XFree(children);
        return found;
    }
    Atom type;
    int format;
    unsigned long count;
    unsigned long after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, DefaultRootWindow(display_), atom("_NET_CLIENT_LIST"), 0, 1024, False, XA_WINDOW,
                           &type, &format, &count, &after, &data) != Success) {
        return found;
    }
    // Xlib hands over 32-bit properties as an array of long, whatever the size of long, which is
    // why the data can be read as Window. With no list set, count is 0 and the null pointer is not
    // touched.
    const auto* listed = reinterpret_cast<const Window*>(data);
    for (unsigned long i = 0; i < count; ++i) {
        if (window_name(listed[i]) == title) found.push_back(listed[i]);
    }
    if (data) XFree(data);
    return found;
}

// Takes the first match when several windows share the title, and returns nothing once the wait
// runs out. The list is read at least once, even with a timeout of zero.
std::optional<XWindow> XSession::find_window(const std::string& title, std::chrono::milliseconds timeout) {
    std::optional<XWindow> found;
    eventually(
        [&] {
            const std::vector<XWindow> listed = windows(title);
            if (!listed.empty()) found = listed.front();
            return found.has_value();
        },
        timeout);
    return found;
}

Geometry XSession::geometry(XWindow window) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display_, window, &attributes)) return {};
    int x = 0;
    int y = 0;
    Window child;
    // The attributes give a position relative to the parent, which under a window manager is the
    // frame. Translating the window's own corner gives root coordinates: at 1,20 inside a
    // borderless frame at 100,80 it is 101,100.
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

std::vector<std::string> XSession::state(XWindow window) {
    std::vector<std::string> names;
    Atom type;
    int format;
    unsigned long count;
    unsigned long after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, window, atom("_NET_WM_STATE"), 0, 64, False, XA_ATOM, &type, &format, &count,
                           &after, &data) == Success &&
        data) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count; ++i) {
            // The server sends atoms as numbers; each name is a fresh string that must go back
            // through XFree.
            char* n = XGetAtomName(display_, atoms[i]);
            if (n) {
                names.emplace_back(n);
                XFree(n);
            }
        }
    }
    if (data) XFree(data);
    return names;
}

bool XSession::has_state(XWindow window, const std::string& name) {
    for (const std::string& s : state(window)) {
        if (s == name) return true;
    }
    return false;
}

std::optional<std::pair<int, int>> XSession::min_size(XWindow window) {
    XSizeHints hints{};
    long supplied = 0;
    // The minimum fields mean something only when the PMinSize flag is set, so a window without it
    // gives nothing instead of 0 by 0.
    if (!XGetWMNormalHints(display_, window, &hints, &supplied) || !(hints.flags & PMinSize)) return std::nullopt;
    return std::pair{hints.min_width, hints.min_height};
}

std::vector<long> XSession::frame_extents(XWindow window) {
    std::vector<long> extents;
    Atom type;
    int format;
    unsigned long count;
    unsigned long after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, window, atom("_NET_FRAME_EXTENTS"), 0, 4, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        data) {
        // The values come in the order left, right, top, bottom. The result is empty when the
        // property is not set.
        const auto* values = reinterpret_cast<const long*>(data);
        extents.assign(values, values + count);
    }
    if (data) XFree(data);
    return extents;
}

std::optional<XWindow> XSession::active_window() {
    Atom type;
    int format;
    unsigned long count;
    unsigned long after;
    unsigned char* data = nullptr;
    std::optional<Window> active;
    if (XGetWindowProperty(display_, DefaultRootWindow(display_), atom("_NET_ACTIVE_WINDOW"), 0, 1, False, XA_WINDOW,
                           &type, &format, &count, &after, &data) == Success &&
        data && count == 1) {
        // The value is passed on as it stands: a property that holds 0, for no active window,
        // comes back as 0 and not as an empty optional.
        active = *reinterpret_cast<const Window*>(data);
    }
    if (data) XFree(data);
    return active;
}

std::string XSession::wm_class(XWindow window) {
    XClassHint hint{};
    if (!XGetClassHint(display_, window, &hint)) return {};
    // Gives "name/class", with an empty part for a missing one. Both strings belong to the caller
    // and are freed after the copy.
    std::string text = std::string(hint.res_name ? hint.res_name : "") + "/" + (hint.res_class ? hint.res_class : "");
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    return text;
}

std::string XSession::text_property(XWindow window, const char* name) {
    Atom type;
    int format;
    unsigned long count;
    unsigned long after;
    unsigned char* data = nullptr;
    std::string text;
    // Only a property of type STRING is read; one of another type, such as UTF8_STRING, gives
    // empty text.
    if (XGetWindowProperty(display_, window, atom(name), 0, 256, False, XA_STRING, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        text.assign(reinterpret_cast<char*>(data), count);
    }
    if (data) XFree(data);
    return text;
}

std::vector<unsigned long> XSession::icon_sizes(XWindow window) {
    Atom type;
    int format;
    unsigned long count;
    unsigned long after;
    unsigned char* data = nullptr;
    std::vector<unsigned long> widths;
    if (XGetWindowProperty(display_, window, atom("_NET_WM_ICON"), 0, 1 << 22, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        data) {
        // width, height, then width * height pixels, image after image.
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        // Each step skips a two-value header and its pixels. A 16 x 16 image at 0 puts the next at
        // 2 + 256 = 258, and a 32 x 32 one there ends at 1284, so the result is 16, 32. The
        // condition makes sure a whole header is left to read.
        for (unsigned long i = 0; i + 2 <= count;) {
            widths.push_back(values[i]);
            i += 2 + values[i] * values[i + 1];
        }
    }
    if (data) XFree(data);
    return widths;
}

unsigned XSession::pointer_buttons() {
    Window root;
    Window child;
    int rx;
    int ry;
    int wx;
    int wy;
    unsigned mask = 0;
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rx, &ry, &wx, &wy, &mask);
    // The mask also carries modifier keys such as Shift, so only the five button bits are kept.
    return mask & (Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask);
}

bool XSession::any_key_down() {
    // The server fills 32 bytes with one bit for each of 256 key codes, so a byte that is not zero
    // means a key is held.
    char keys[32] = {};
    XQueryKeymap(display_, keys);
    return std::any_of(std::begin(keys), std::end(keys), [](char k) { return k != 0; });
}

XSession::Frame XSession::frame(XWindow window, const Geometry& area) {
    // While the server is grabbed it handles no other client's requests, so the position and the
    // pixels belong to the same moment. The braces evaluate left to right, and the flush sends the
    // release at once; until then every other program would stay blocked.
    XGrabServer(display_);
    Frame frame{geometry(window), pixels(area)};
    XUngrabServer(display_);
    XFlush(display_);
    return frame;
}

// Reads the root window, so the result is what is on the screen, windows on top included. Pixels
// come row by row as 0xRRGGBB. The result is empty when the image cannot be read, for instance
// when the area reaches past the screen.
std::vector<std::uint32_t> XSession::pixels(const Geometry& area) {
    std::vector<std::uint32_t> rgb;
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), area.x, area.y, static_cast<unsigned>(area.width),
                              static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
    if (!image) return rgb;
    // A channel of a true-colour pixel, by its mask, scaled to 8 bits.
    const auto channel = [](unsigned long pixel, unsigned long mask) -> std::uint32_t {
        // A zero mask has no lowest set bit, and the loop below would never end.
        if (mask == 0) return 0;
        int shift = 0;
        while (!((mask >> shift) & 1)) ++shift;
        // For the mask 0xff0000 the shift is 16 and the maximum 255, so the pixel 0x336699 gives
        // 0x33. For 0xf800 they are 11 and 31, and a full 31 scales up to 255.
        const unsigned long max = mask >> shift;
        return static_cast<std::uint32_t>(((pixel & mask) >> shift) * 255 / max);
    };
    rgb.reserve(static_cast<std::size_t>(area.width) * static_cast<std::size_t>(area.height));
    for (int y = 0; y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            rgb.push_back(channel(pixel, image->red_mask) << 16 | channel(pixel, image->green_mask) << 8 |
                          channel(pixel, image->blue_mask));
        }
    }
    XDestroyImage(image);
    return rgb;
}

void XSession::request_close(XWindow window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atom("_NET_CLOSE_WINDOW");
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = 2;  // a pager or taskbar asks
    // The request goes to the root with these masks because that is where a window manager
    // listens. It decides how to close the window, so without one nothing happens.
    XSendEvent(display_, DefaultRootWindow(display_), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    // No reply is awaited, so without the flush the request could sit in Xlib's buffer.
    XFlush(display_);
}

int XSession::xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"/usr/bin/xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    ChildProcess tool(argv, {{"DISPLAY", name_}});
    // Waits for the tool to end, so one input command is finished before the next begins. The
    // result is its exit code, or -1 when the wait gives none.
    return tool.wait().value_or(-1);
}

bool XSession::eventually(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    // The limit only ends a wait for something that will never come (a hung
    // program); a machine busy with other builds must never reach it, so it
    // is four times what a test names (a quiet machine needs a tenth of that).
    constexpr int kPatience = 4;
    // A test that names 30 seconds waits up to two minutes. The clock is a steady one, so a change
    // of the system time does not move the deadline.
    const auto deadline = std::chrono::steady_clock::now() + timeout * kPatience;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The round trip sends what is queued and brings back errors before the next check; False
        // keeps the events that have arrived.
        if (display_) XSync(display_, False);
    }
    return true;
}

}  // namespace strikeloom::testing
