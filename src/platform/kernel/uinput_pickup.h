// Waiting for a new virtual device to be picked up.
//
// The kernel delivers a device's events only to the programs that have its
// event node open; the display server opens a new device only after udev has
// announced it, some milliseconds after it was created. Events written
// before that are lost. So a run writes nothing until the device has been
// opened: OpenWatch sees the opens of the nodes in /dev/input (inotify),
// and is set up before the device is created so that no open is missed.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace strikeloom::kernel {

// How long a run waits for a new device to be picked up before it goes on
// regardless (nobody may ever open it).
inline constexpr std::chrono::milliseconds kPickupTimeout{1000};

class OpenWatch {
public:
    explicit OpenWatch(const std::string& directory = "/dev/input");
    ~OpenWatch();
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    // Whether the watch could be set up.
    explicit operator bool() const noexcept { return fd_ >= 0; }

    // Waits until a program has opened the node `name` of the directory
    // since the watch began (true), or the timeout passed or the watch
    // failed (false).
    bool wait_for_open(std::string_view name, std::chrono::milliseconds timeout);

private:
    int fd_ = -1;
};

}  // namespace strikeloom::kernel
