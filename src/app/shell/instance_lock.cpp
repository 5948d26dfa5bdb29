#include "app/shell/instance_lock.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>

#include "app/app_identity.h"
#include "app/shell/glib_ptr.h"

namespace strikeloom::app {
namespace {

// The process id a lock file names; nothing for anything else.
std::optional<long> read_holder(int fd) {
    char text[32] = {};
    const ssize_t n = pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) return std::nullopt;
    long pid = 0;
    const auto [end, error] = std::from_chars(text, text + n, pid);
    if (error != std::errc() || pid <= 0) return std::nullopt;
    return pid;
}

int open_lock(const std::string& path, bool create) {
    return open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | (create ? O_CREAT : 0), 0600);
}

// ":0.0" and ":0" are one display; a name is kept to what a file name may
// hold.
std::string file_name_part(std::string_view backend, std::string_view display) {
    std::string name(display);
    if (backend == "x11") {
        const auto colon = name.rfind(':');
        const auto dot = name.find('.', colon == std::string::npos ? 0 : colon);
        if (colon != std::string::npos && dot != std::string::npos) name.erase(dot);
    }
    for (char& c : name) {
        const bool plain = g_ascii_isalnum(c) || c == '-' || c == '_' || c == '.' || c == ':';
        if (!plain) c = '_';
    }
    return std::string(backend) + "-" + name;
}

}  // namespace

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) close(fd_);
}

InstanceLock::Take InstanceLock::take(const std::string& path) {
    const GCharPtr folder(g_path_get_dirname(path.c_str()));
    if (g_mkdir_with_parents(folder.get(), 0700) != 0) return Take::Unavailable;
    const int fd = open_lock(path, true);
    if (fd < 0) return Take::Unavailable;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return Take::Unavailable;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool busy = errno == EWOULDBLOCK;
        holder_ = read_holder(fd);
        close(fd);
        return busy ? Take::HeldByOther : Take::Unavailable;
    }
    const std::string pid = std::to_string(getpid()) + "\n";
    if (ftruncate(fd, 0) != 0 || pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
        // Held all the same; only the holder's name is missing.
        g_debug("the lock file %s could not name this process", path.c_str());
    }
    fd_ = fd;
    return Take::Held;
}

std::string instance_lock_path(std::string_view backend, std::string_view display) {
    const std::string name = file_name_part(backend, display) + ".lock";
    const GCharPtr path(g_build_filename(g_get_user_runtime_dir(), kDataFolder, name.c_str(), nullptr));
    return path.get();
}

std::vector<std::string> instance_lock_paths_from_environment() {
    std::vector<std::string> paths;
    if (const char* wayland = g_getenv("WAYLAND_DISPLAY"); wayland && *wayland) {
        paths.push_back(instance_lock_path("wayland", wayland));
    }
    if (const char* x11 = g_getenv("DISPLAY"); x11 && *x11) paths.push_back(instance_lock_path("x11", x11));
    return paths;
}

std::optional<long> instance_lock_holder(const std::string& path) {
    const int fd = open_lock(path, false);
    if (fd < 0) return std::nullopt;
    std::optional<long> holder;
    // Held when it cannot be shared now.
    if (flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        holder = read_holder(fd);
        if (!holder) holder = 0;
    } else {
        flock(fd, LOCK_UN);
    }
    close(fd);
    return holder;
}

}  // namespace strikeloom::app
