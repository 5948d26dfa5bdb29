// Reads one evdev node as a hotkey reader would, for scripts in the test VM.
//
//   vm-evread [--monotonic] /dev/input/eventN [COUNT]
//
// Prints "listening NAME" once the node is open, then a line for each key
// event: "key KEY_F6 1 12.345678" (code, value: 1 down, 0 up, 2 repeat, and
// the kernel's time stamp). Stops after COUNT key events when COUNT is given.
// --monotonic switches the node's time stamps to CLOCK_MONOTONIC, the clock
// the listener window stamps its events with, so the two can be subtracted.
// A virtual device's event is stamped as it is written, so a key-down's time
// is the moment the key went down, whatever delays this reader.
#include <fcntl.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "input_names.h"

namespace {

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0) close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

int main(int argc, char** argv) {
    const bool monotonic = argc > 1 && std::strcmp(argv[1], "--monotonic") == 0;
    if (monotonic) {
        --argc;
        ++argv;
    }
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: vm-evread [--monotonic] /dev/input/eventN [COUNT]\n");
        return 2;
    }
    const long wanted = argc == 3 ? std::strtol(argv[2], nullptr, 10) : -1;
    const Fd fd(open(argv[1], O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        std::fprintf(stderr, "vm-evread: cannot open %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    int clock = CLOCK_MONOTONIC;
    if (monotonic && ioctl(fd.get(), EVIOCSCLOCKID, &clock) != 0) {
        std::fprintf(stderr, "vm-evread: cannot stamp %s on the monotonic clock: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    char name[256] = {};
    ioctl(fd.get(), EVIOCGNAME(sizeof name - 1), name);
    std::printf("listening %s\n", name);
    std::fflush(stdout);

    long seen = 0;
    input_event events[64];
    while (wanted < 0 || seen < wanted) {
        const ssize_t got = read(fd.get(), events, sizeof events);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            std::fprintf(stderr, "vm-evread: reading %s: %s\n", argv[1],
                         got < 0 ? std::strerror(errno) : "end of file");
            return 1;
        }
        const auto count = static_cast<std::size_t>(got) / sizeof(input_event);
        for (std::size_t i = 0; i < count && (wanted < 0 || seen < wanted); ++i) {
            const input_event& event = events[i];
            if (event.type != EV_KEY) continue;
            char buffer[16];
            const auto key = vmtools::key_name(event.code, buffer);
            std::printf("key %.*s %d %ld.%06ld\n", static_cast<int>(key.size()), key.data(), event.value,
                        static_cast<long>(event.input_event_sec), static_cast<long>(event.input_event_usec));
            ++seen;
        }
        std::fflush(stdout);
    }
    return 0;
}
