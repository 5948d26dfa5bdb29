#include "app/storage/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace strikeloom::app {
namespace {

// One open file descriptor, closed with the object.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Closes now: 0, or the errno of a close that failed (a write that only
    // then turned out not to have reached the disk).
    int close() {
        const int fd = std::exchange(fd_, -1);
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int fd_;
};

int write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

int write_temporary(const std::string& temporary, std::string_view contents) {
    Fd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (fd.get() < 0) return errno;
    // A leftover of an earlier, stopped write may have had another mode.
    if (::fchmod(fd.get(), 0600) != 0) return errno;
    if (const int error = write_all(fd.get(), contents)) return error;
    if (::fsync(fd.get()) != 0) return errno;
    return fd.close();
}

// The renames reach the disk with the folder's own entries.
void sync_folder(const std::string& path) {
    const Fd folder(::open(file_folder(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0) ::fsync(folder.get());
}

}  // namespace

int replace_file(const std::string& path, std::string_view contents,
                 const std::function<void(ReplaceStep)>& after_step) {
    const auto step = [&](ReplaceStep done) {
        if (after_step) after_step(done);
    };
    const std::string temporary = temporary_path(path);
    const auto fail = [&](int error) {
        ::unlink(temporary.c_str());
        return error;
    };
    if (const int error = write_temporary(temporary, contents)) return fail(error);
    step(ReplaceStep::TemporaryWritten);
    // With no file yet (a first write, or one after a replacement stopped
    // between its renames) the kept copy stays as it is.
    if (::rename(path.c_str(), previous_path(path).c_str()) != 0 && errno != ENOENT) return fail(errno);
    step(ReplaceStep::PreviousKept);
    if (::rename(temporary.c_str(), path.c_str()) != 0) return fail(errno);
    step(ReplaceStep::Replaced);
    sync_folder(path);
    return 0;
}

FileRead read_small_file(const std::string& path, std::size_t max_size) {
    FileRead read;
    // Without blocking: a FIFO of that name would wait for a writer.
    const Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        read.absent = errno == ENOENT;
        read.why = std::strerror(errno);
        return read;
    }
    struct stat about {};
    if (::fstat(fd.get(), &about) != 0) {
        read.why = std::strerror(errno);
        return read;
    }
    if (!S_ISREG(about.st_mode)) {
        read.why = "it is not a regular file";
        return read;
    }
    if (static_cast<std::size_t>(about.st_size) > max_size) {
        read.why = "it is larger than " + std::to_string(max_size) + " bytes";
        return read;
    }
    std::string contents;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            read.why = std::strerror(errno);
            return read;
        }
        if (got == 0) break;
        contents.append(buffer, static_cast<std::size_t>(got));
        // It grew while being read.
        if (contents.size() > max_size) {
            read.why = "it is larger than " + std::to_string(max_size) + " bytes";
            return read;
        }
    }
    read.contents = std::move(contents);
    return read;
}

}  // namespace strikeloom::app
