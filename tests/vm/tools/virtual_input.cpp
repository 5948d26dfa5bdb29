// A uinput virtual mouse or keyboard for scripts in the test VM.
//
//   vm-input mouse|keyboard NAME
//
// Creates the device, prints "ready /dev/input/eventN", then reads one command
// a line from standard input and answers each with "ok" or "error: why":
//   press KEY | release KEY | click KEY | tap KEY MS | move DX DY
// KEY is a name as input_names.h reads it ("left", "a", "f6", "KEY_ENTER");
// tap holds the key for MS milliseconds (fractions allowed; up to 20 ms it
// spins, at real-time priority where allowed). At the end of
// the input every key still held is released before the device goes away.
#include <fcntl.h>
#include <linux/uinput.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

#include "input_names.h"

namespace {

class Device {
public:
    Device() = default;
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
    ~Device() {
        if (fd_ < 0) return;
        for (int code : held_) send(EV_KEY, code, 0);
        if (!held_.empty()) send(EV_SYN, SYN_REPORT, 0);
        ioctl(fd_, UI_DEV_DESTROY);
        close(fd_);
    }

    bool create(bool mouse, const std::string& name, std::string& why) {
        fd_ = open("/dev/uinput", O_WRONLY | O_CLOEXEC);
        if (fd_ < 0) {
            why = std::string("cannot open /dev/uinput: ") + std::strerror(errno);
            return false;
        }
        bool ok = enable(UI_SET_EVBIT, EV_KEY) && enable(UI_SET_EVBIT, EV_SYN);
        if (mouse) {
            ok = ok && enable(UI_SET_KEYBIT, BTN_LEFT) && enable(UI_SET_KEYBIT, BTN_RIGHT) &&
                 enable(UI_SET_KEYBIT, BTN_MIDDLE) && enable(UI_SET_KEYBIT, BTN_SIDE) &&
                 enable(UI_SET_KEYBIT, BTN_EXTRA) && enable(UI_SET_EVBIT, EV_REL) && enable(UI_SET_RELBIT, REL_X) &&
                 enable(UI_SET_RELBIT, REL_Y) && enable(UI_SET_RELBIT, REL_WHEEL);
        } else {
            // The keys of a plain keyboard; no power key, which would draw
            // the attention of power managers.
            for (int code = KEY_ESC; code <= KEY_COMPOSE; ++code) {
                if (code != KEY_POWER) ok = ok && enable(UI_SET_KEYBIT, code);
            }
        }
        uinput_setup setup{};
        setup.id.bustype = BUS_VIRTUAL;
        setup.id.vendor = 0x1209;
        setup.id.product = mouse ? 0x0001 : 0x0002;
        setup.id.version = 1;
        std::strncpy(setup.name, name.c_str(), UINPUT_MAX_NAME_SIZE - 1);
        ok = ok && ioctl(fd_, UI_DEV_SETUP, &setup) == 0 && ioctl(fd_, UI_DEV_CREATE) == 0;
        if (!ok) {
            why = std::string("cannot set up the device: ") + std::strerror(errno);
            return false;
        }
        return true;
    }

    std::string event_node() const {
        char sysname[64] = {};
        if (ioctl(fd_, UI_GET_SYSNAME(sizeof sysname - 1), sysname) < 0) return {};
        const std::string dir = std::string("/sys/devices/virtual/input/") + sysname;
        for (int i = 0; i < 1024; ++i) {
            const std::string name = "event" + std::to_string(i);
            if (access((dir + "/" + name).c_str(), F_OK) == 0) return "/dev/input/" + name;
        }
        return {};
    }

    // The kernel drops the events of keys a device does not have: say so.
    bool has(int code) const { return keys_.contains(code); }

    bool key(int code, bool down) {
        if (down) {
            held_.insert(code);
        } else {
            held_.erase(code);
        }
        return send(EV_KEY, code, down ? 1 : 0) && send(EV_SYN, SYN_REPORT, 0);
    }

    bool move(int dx, int dy) {
        return send(EV_REL, REL_X, dx) && send(EV_REL, REL_Y, dy) && send(EV_SYN, SYN_REPORT, 0);
    }

private:
    bool enable(unsigned long request, int code) {
        if (request == UI_SET_KEYBIT) keys_.insert(code);
        return ioctl(fd_, request, code) == 0;
    }

    bool send(int type, int code, int value) {
        input_event event{};
        event.type = static_cast<__u16>(type);
        event.code = static_cast<__u16>(code);
        event.value = value;
        return write(fd_, &event, sizeof event) == static_cast<ssize_t>(sizeof event);
    }

    int fd_ = -1;
    std::set<int> keys_;
    std::set<int> held_;
};

long long now_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// Real-time priority for a short tap, where the user may have it (the VM
// session grants it): the processes the press wakes would otherwise run
// first and stretch the hold. Back to normal when it goes.
class Urgent {
public:
    Urgent() {
        sched_param param{};
        param.sched_priority = 1;
        raised_ = sched_setscheduler(0, SCHED_FIFO, &param) == 0;
    }
    Urgent(const Urgent&) = delete;
    Urgent& operator=(const Urgent&) = delete;
    ~Urgent() {
        if (!raised_) return;
        sched_param param{};
        sched_setscheduler(0, SCHED_OTHER, &param);
    }

private:
    bool raised_ = false;
};

// Short holds spin: a sleeping thread wakes late on a busy or emulated
// machine, and a "1 ms tap" that lasts 30 ms would test nothing.
void hold(double ms) {
    const long long until = now_ns() + static_cast<long long>(ms * 1e6);
    if (ms <= 20) {
        while (now_ns() < until) {
        }
        return;
    }
    const timespec at{static_cast<time_t>(until / 1000000000), static_cast<long>(until % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
}

// Runs one command line; an empty answer means it worked.
std::string run(Device& device, const std::string& line) {
    std::istringstream in(line);
    std::string verb;
    std::string key;
    in >> verb;
    if (verb == "move") {
        int dx = 0;
        int dy = 0;
        if (!(in >> dx >> dy)) return "move needs DX DY";
        return device.move(dx, dy) ? "" : std::strerror(errno);
    }
    if (verb != "press" && verb != "release" && verb != "click" && verb != "tap") {
        return "unknown command '" + verb + "'";
    }
    if (!(in >> key)) return verb + " needs a key";
    const auto code = vmtools::key_code(key);
    if (!code) return "unknown key '" + key + "'";
    if (!device.has(*code)) return "the device has no key '" + key + "'";
    bool ok = true;
    if (verb == "press") {
        ok = device.key(*code, true);
    } else if (verb == "release") {
        ok = device.key(*code, false);
    } else if (verb == "click") {
        ok = device.key(*code, true) && device.key(*code, false);
    } else {
        double ms = 0;
        if (!(in >> ms) || ms < 0) return "tap needs a key and milliseconds";
        const Urgent urgent;
        ok = device.key(*code, true);
        hold(ms);
        ok = device.key(*code, false) && ok;
    }
    return ok ? "" : std::strerror(errno);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string kind = argc == 3 ? argv[1] : "";
    if (kind != "mouse" && kind != "keyboard") {
        std::fprintf(stderr, "usage: vm-input mouse|keyboard NAME\n");
        return 2;
    }
    Device device;
    std::string why;
    if (!device.create(kind == "mouse", argv[2], why)) {
        std::fprintf(stderr, "vm-input: %s\n", why.c_str());
        return 1;
    }
    std::cout << "ready " << device.event_node() << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        const std::string error = run(device, line);
        std::cout << (error.empty() ? "ok" : "error: " + error) << std::endl;
    }
    return 0;
}
