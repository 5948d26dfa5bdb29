// Types keys and moves and clicks the pointer in a GNOME session through
// Mutter's own remote desktop API (org.gnome.Mutter.RemoteDesktop), as a
// person at the keyboard and mouse would: the tests answer the desktop's
// permission dialog with it, and put the pointer and the focus on a window.
//
//   desktop-keys STEP...
//   desktop-keys < STEPS      one line of steps at a time, until the input
//                            ends: its keyboard stays for as long
//
// Each STEP is a key name from the table below, NAME+NAME for keys held
// together (alt+s), "at:X,Y" to put the pointer at X,Y (pixels of the
// monitor: pushed into its top-left corner first, then moved by X,Y), or
// "click" for a left click. Mutter ends the session when this program's
// connection closes, so it does everything over one connection.
#include <gio/gio.h>
#include <linux/input-event-codes.h>

#include <cstdio>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr const char* kMutter = "org.gnome.Mutter.RemoteDesktop";

const std::pair<std::string_view, unsigned> kKeys[] = {
    {"tab", KEY_TAB},     {"space", KEY_SPACE},     {"return", KEY_ENTER}, {"escape", KEY_ESC},
    {"alt", KEY_LEFTALT}, {"shift", KEY_LEFTSHIFT}, {"left", KEY_LEFT},    {"right", KEY_RIGHT},
    {"up", KEY_UP},       {"down", KEY_DOWN},       {"s", KEY_S},          {"a", KEY_A},
    {"i", KEY_I},
};

bool code_of(std::string_view name, unsigned& code) {
    for (const auto& [n, c] : kKeys) {
        if (n == name) {
            code = c;
            return true;
        }
    }
    return false;
}

GVariant* call(GDBusConnection* bus, const char* path, const char* interface, const char* method, GVariant* args) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(bus, kMutter, path, interface, method, args, nullptr,
                                                  G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, &error);
    if (reply == nullptr) {
        std::fprintf(stderr, "desktop-keys: %s: %s\n", method, error->message);
        g_error_free(error);
    }
    return reply;
}

// How long a click's button or a step's keys stay down: a press as a hand
// makes it, not a wait for anything.
constexpr gulong kPressMicros = 30000;

struct Step {
    std::vector<unsigned> keys;  // held together; empty for a pointer step
    bool click = false;
    bool move = false;
    double x = 0;
    double y = 0;
};

// The steps of `words`; false (and a message) for one it does not know.
bool parse(const std::vector<std::string>& words, std::vector<Step>& steps) {
    for (const std::string& word : words) {
        std::string_view arg = word;
        if (arg == "click") {
            steps.push_back({{}, true});
            continue;
        }
        if (arg.starts_with("at:")) {
            Step s;
            s.move = true;
            if (std::sscanf(word.c_str() + 3, "%lf,%lf", &s.x, &s.y) != 2) {
                std::fprintf(stderr, "desktop-keys: not a point: %s\n", word.c_str());
                return false;
            }
            steps.push_back(s);
            continue;
        }
        std::vector<unsigned> held;
        for (std::size_t start = 0; start <= arg.size();) {
            const std::size_t plus = arg.find('+', start);
            const std::string_view name = arg.substr(start, plus == std::string_view::npos ? plus : plus - start);
            unsigned code = 0;
            if (!code_of(name, code)) {
                std::fprintf(stderr, "desktop-keys: no key \"%.*s\"\n", static_cast<int>(name.size()), name.data());
                return false;
            }
            held.push_back(code);
            if (plus == std::string_view::npos) break;
            start = plus + 1;
        }
        steps.push_back({std::move(held)});
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<Step> steps;
    if (!parse(std::vector<std::string>(argv + 1, argv + argc), steps)) return 2;
    const bool from_input = argc == 1;
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus == nullptr) {
        std::fprintf(stderr, "desktop-keys: no session bus: %s\n", error->message);
        return 1;
    }
    GVariant* created = call(bus, "/org/gnome/Mutter/RemoteDesktop", kMutter, "CreateSession", nullptr);
    if (created == nullptr) return 1;
    const char* session = nullptr;
    g_variant_get(created, "(&o)", &session);
    const std::string path = session;
    g_variant_unref(created);
    const std::string interface = std::string(kMutter) + ".Session";
    if (GVariant* r = call(bus, path.c_str(), interface.c_str(), "Start", nullptr)) g_variant_unref(r);
    auto key = [&](unsigned code, bool down) {
        if (GVariant* r = call(bus, path.c_str(), interface.c_str(), "NotifyKeyboardKeycode",
                               g_variant_new("(ub)", code, down ? TRUE : FALSE))) {
            g_variant_unref(r);
        }
    };
    auto send = [&](const char* method, GVariant* args) {
        if (GVariant* r = call(bus, path.c_str(), interface.c_str(), method, args)) g_variant_unref(r);
    };
    auto perform = [&](const std::vector<Step>& todo) {
        for (const Step& step : todo) {
            if (step.move) {
                send("NotifyPointerMotionRelative", g_variant_new("(dd)", -100000.0, -100000.0));
                send("NotifyPointerMotionRelative", g_variant_new("(dd)", step.x, step.y));
            } else if (step.click) {
                send("NotifyPointerButton", g_variant_new("(ib)", BTN_LEFT, TRUE));
                g_usleep(kPressMicros);
                send("NotifyPointerButton", g_variant_new("(ib)", BTN_LEFT, FALSE));
            } else {
                for (const unsigned code : step.keys) key(code, true);
                g_usleep(kPressMicros);
                for (auto it = step.keys.rbegin(); it != step.keys.rend(); ++it) key(*it, false);
            }
            // No pause between steps: Mutter hands its virtual devices'
            // events on in the order they came, and the focused window takes
            // them in that order. What a line of steps has done is for the
            // caller to wait for (a window's focus, the portal's answer).
        }
    };
    perform(steps);
    // Steps from the input, a line at a time; "done" is printed after each.
    for (std::string line; from_input && std::getline(std::cin, line);) {
        std::istringstream words(line);
        std::vector<std::string> list{std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
        std::vector<Step> more;
        if (parse(list, more)) perform(more);
        std::printf("done\n");
        std::fflush(stdout);
    }
    if (GVariant* r = call(bus, path.c_str(), interface.c_str(), "Stop", nullptr)) g_variant_unref(r);
    g_object_unref(bus);
    return 0;
}
