// Prints when the kernel received each key event of one evdev node, on the
// monotonic clock, for the Wayland benchmark in the test VM.
//
//   vm-keytimes /dev/input/eventN
//
// Prints "listening NAME" once the node is open, then one line per key event:
// "key CODE VALUE t=MICROSECONDS" (value 1 down, 0 up, 2 repeat). The node's
// time stamps are switched to CLOCK_MONOTONIC, the clock the listener window
// stamps its events with, so the two can be subtracted. A virtual device's
// event is stamped as it is written, so a key-down's time is the moment the
// key went down, whatever delays this reader.
#include <fcntl.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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
    if (argc != 2) {
        std::fprintf(stderr, "usage: vm-keytimes /dev/input/eventN\n");
        return 2;
    }
    const Fd fd(open(argv[1], O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        std::fprintf(stderr, "vm-keytimes: cannot open %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    int clock = CLOCK_MONOTONIC;
    if (ioctl(fd.get(), EVIOCSCLOCKID, &clock) != 0) {
        std::fprintf(stderr, "vm-keytimes: cannot stamp %s on the monotonic clock: %s\n", argv[1],
                     std::strerror(errno));
        return 1;
    }
    char name[256] = {};
    ioctl(fd.get(), EVIOCGNAME(sizeof name - 1), name);
    std::printf("listening %s\n", name);
    std::fflush(stdout);

    input_event events[64];
    for (;;) {
        const ssize_t got = read(fd.get(), events, sizeof events);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            std::fprintf(stderr, "vm-keytimes: reading %s: %s\n", argv[1],
                         got < 0 ? std::strerror(errno) : "end of file");
            return 1;
        }
        const auto count = static_cast<std::size_t>(got) / sizeof(input_event);
        for (std::size_t i = 0; i < count; ++i) {
            const input_event& event = events[i];
            if (event.type != EV_KEY) continue;
            const long long micros = static_cast<long long>(event.input_event_sec) * 1000000 +
                                     static_cast<long long>(event.input_event_usec);
            std::printf("key %d %d t=%lld\n", event.code, event.value, micros);
        }
        std::fflush(stdout);
    }
}
