// A small disk of its own for one test: a tmpfs of a few megabytes mounted
// on a fresh folder, which the test can fill up, free again and make
// read-only. Mounting needs root (CAP_SYS_ADMIN); without it the disk is
// not there and says why.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace strikeloom::testing {

class SmallDisk {
public:
    explicit SmallDisk(std::size_t megabytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    // Why it could not be mounted.
    const std::string& why() const { return why_; }
    const std::filesystem::path& path() const { return path_; }

    // Writes a file until the disk has no room left; true when it is full.
    bool fill();
    // Removes what fill() wrote.
    void free();
    // Mounts it again read-only, or writable; true when done.
    bool set_read_only(bool read_only);

private:
    std::filesystem::path path_;
    bool mounted_ = false;
    std::string why_;
};

}  // namespace strikeloom::testing
