// One Strikeloom per user and display, with a session bus or without one: a
// lock file in the user's runtime folder, named after the display, that the
// running program holds (flock) for its life and that names its process.
// The lock goes with the process, however it ends.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace strikeloom::app {

class InstanceLock {
public:
    enum class Take {
        Held,         // this process holds it now
        HeldByOther,  // another process does: holder() names it
        Unavailable,  // no lock can be made here; the program runs without one
    };

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    Take take(const std::string& path);
    // The process that holds the lock, as its file names it.
    std::optional<long> holder() const { return holder_; }

private:
    int fd_ = -1;
    std::optional<long> holder_;
};

// The lock file of a display that GDK names so (":0", "wayland-0"):
// $XDG_RUNTIME_DIR/strikeloom/<backend>-<display>.lock.
std::string instance_lock_path(std::string_view backend, std::string_view display);

// The lock files of the displays this environment names (DISPLAY,
// WAYLAND_DISPLAY), for a command line that opens none.
std::vector<std::string> instance_lock_paths_from_environment();

// The process that holds the lock at `path` now; nothing when none does.
std::optional<long> instance_lock_holder(const std::string& path);

}  // namespace strikeloom::app
