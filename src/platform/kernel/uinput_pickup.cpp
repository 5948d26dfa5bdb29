/*
 * Waits until a named node in a watched directory is opened, using inotify. The constructor starts
 * the watch and wait_for_open() goes through what has queued since, so the watch must exist before
 * the open it is meant to catch.
 */
#include "platform/kernel/uinput_pickup.h"

#include <errno.h>
#include <poll.h>
#include <sys/inotify.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

namespace strikeloom::kernel {
namespace {

std::int64_t monotonic_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

}  // namespace

OpenWatch::OpenWatch(const std::string& directory) {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) return;
    if (inotify_add_watch(fd_, directory.c_str(), IN_OPEN) < 0) {
        close(fd_);
        fd_ = -1;
    }
}

OpenWatch::~OpenWatch() {
    if (fd_ >= 0) close(fd_);
}

bool OpenWatch::wait_for_open(std::string_view name, std::chrono::milliseconds timeout) {
    if (fd_ < 0 || name.empty()) return false;
    const std::int64_t deadline = monotonic_ms() + timeout.count();
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd_, buffer, sizeof buffer);
        if (n > 0) {
            // Records vary in length and names are padded with nulls: "event17" in a 16-byte field
            // is cut to 7 characters, and the next record starts 16 + 16 = 32 bytes on.
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if ((event->mask & IN_OPEN) && event->len > 0 &&
                    std::string_view(event->name, strnlen(event->name, event->len)) == name) {
                    return true;
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
        // Measured against a fixed deadline, so opens of other nodes do not prolong the wait.
        const std::int64_t left = deadline - monotonic_ms();
        if (left <= 0) return false;
        pollfd p{fd_, POLLIN, 0};
        poll(&p, 1, static_cast<int>(left));
    }
}

}  // namespace strikeloom::kernel
