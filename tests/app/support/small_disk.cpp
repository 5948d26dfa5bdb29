/*
 * Mounts a tmpfs of a given size on a fresh folder, then fills, empties or remounts it for a test.
 * A failed step in the constructor leaves mounted_ false and the cause in why_, and the destructor
 * undoes just what was done.
 */
#include "app/support/small_disk.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace strikeloom::testing {
namespace fs = std::filesystem;

namespace {

constexpr const char* kFillName = "filling";

std::string options(std::size_t megabytes) { return "size=" + std::to_string(megabytes) + "m,mode=0755"; }

}  // namespace

SmallDisk::SmallDisk(std::size_t megabytes) {
    std::string pattern = (fs::temp_directory_path() / "strikeloom-disk-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        why_ = std::string("mkdtemp: ") + std::strerror(errno);
        return;
    }
    path_ = pattern;
    if (::mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options(megabytes).c_str()) != 0) {
        why_ = "a tmpfs cannot be mounted here (" + std::string(std::strerror(errno)) +
               "): this test needs root, or CAP_SYS_ADMIN";
        return;
    }
    mounted_ = true;
}

SmallDisk::~SmallDisk() {
    // The unmount comes first, as a mount point cannot be removed. Detaching works even while
    // files on the disk are still open.
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    std::error_code ignored;
    if (!path_.empty()) fs::remove(path_, ignored);
}

bool SmallDisk::fill() {
    const int fd = ::open((path_ / kFillName).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const std::vector<char> block(std::size_t{64} * 1024, 'x');
    int error = 0;
    for (;;) {
        // Smaller and smaller pieces at the end, to leave no byte free.
        std::size_t size = block.size();
        ssize_t written = ::write(fd, block.data(), size);
        // From 65536 bytes the size halves down to 1, and the disk counts as full once a single
        // byte is refused. A short write is a success, and the outer loop goes on.
        while (written < 0 && errno == ENOSPC && size > 1) {
            size /= 2;
            written = ::write(fd, block.data(), size);
        }
        if (written < 0) {
            error = errno;
            break;
        }
    }
    ::close(fd);
    return error == ENOSPC;
}

void SmallDisk::free() {
    std::error_code ignored;
    fs::remove(path_ / kFillName, ignored);
}

bool SmallDisk::set_read_only(bool read_only) {
    // A remount replaces the flags, so nosuid and nodev are given again. Going read-only fails
    // while a file is open for writing.
    const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (read_only ? MS_RDONLY : 0);
    return ::mount("tmpfs", path_.c_str(), "tmpfs", flags, nullptr) == 0;
}

}  // namespace strikeloom::testing
