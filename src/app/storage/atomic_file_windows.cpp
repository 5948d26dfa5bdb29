// atomic_file.h on Windows: the new contents are written to PATH.tmp and
// flushed to the disk (FlushFileBuffers), the file before is renamed to
// PATH.bak, and PATH.tmp takes the name, each rename written through. Errors
// are told as the errno values the Linux version gives, for the same texts.
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "app/storage/atomic_file.h"

namespace strikeloom::app {
namespace {

// The length -1 makes both calls count the closing NUL: "abc" gives size 4 and a string of 3,
// whose own terminator takes the NUL. A failed conversion gives size 0 and so an empty string.
std::wstring wide(const std::string& text) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(size > 1 ? size - 1 : 0), L'\0');
    if (size > 1) MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, out.data(), size);
    return out;
}

int errno_of(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    // A missing folder must come out as ENOENT too: SettingsFile::save makes the folder and tries
    // again on that value alone.
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_ACCESS_DENIED:
    // A file that another process holds open or locked counts as one that may not be written.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    default:
        return EIO;
    }
}

class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() {
        if (valid()) CloseHandle(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    // Both values mean no handle: CreateFileW fails with INVALID_HANDLE_VALUE, other system calls
    // with null.
    bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
    HANDLE get() const { return h_; }
    int close() {
        // Given up before the call, so the destructor does not close it a second time, even when
        // this close fails.
        const HANDLE h = std::exchange(h_, INVALID_HANDLE_VALUE);
        return CloseHandle(h) ? 0 : errno_of(GetLastError());
    }

private:
    HANDLE h_;
};

int write_temporary(const std::string& temporary, std::string_view contents) {
    // Share mode 0 keeps other processes from opening the file while it is written; CREATE_ALWAYS
    // empties a leftover of an earlier write.
    Handle file(
        CreateFileW(wide(temporary).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return errno_of(GetLastError());
    while (!contents.empty()) {
        DWORD written = 0;
        // At most 1 MiB at a time, which fits a DWORD whatever the size: 2.5 MiB goes out as 1, 1
        // and 0.5. The loop advances by what was written, not by what was asked.
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(contents.size(), 1U << 20));
        if (!WriteFile(file.get(), contents.data(), chunk, &written, nullptr)) return errno_of(GetLastError());
        contents.remove_prefix(written);
    }
    if (!FlushFileBuffers(file.get())) return errno_of(GetLastError());
    // The handle has to be closed before replace_file renames the file, as it was opened without
    // sharing.
    return file.close();
}

}  // namespace

int replace_file(const std::string& path, std::string_view contents,
                 const std::function<void(ReplaceStep)>& after_step) {
    const auto step = [&](ReplaceStep done) {
        if (after_step) after_step(done);
    };
    const std::wstring temporary = wide(temporary_path(path));
    // The error is taken before this runs, so a DeleteFileW that fails cannot change what is
    // reported.
    const auto fail = [&](int error) {
        DeleteFileW(temporary.c_str());
        return error;
    };
    if (const int error = write_temporary(temporary_path(path), contents)) return fail(error);
    step(ReplaceStep::TemporaryWritten);
    const std::wstring target = wide(path);
    if (!MoveFileExW(target.c_str(), wide(previous_path(path)).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = GetLastError();
        // No file yet, as on a first write, is no failure: the kept copy stays as it is.
        // PreviousKept is reported in that case too.
        if (error != ERROR_FILE_NOT_FOUND) return fail(errno_of(error));
    }
    step(ReplaceStep::PreviousKept);
    // From the rename before until this one is done nothing has the name PATH; a stop in between
    // leaves the old contents at PATH.bak.
    if (!MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return fail(errno_of(GetLastError()));
    }
    step(ReplaceStep::Replaced);
    return 0;
}

FileRead read_small_file(const std::string& path, std::size_t max_size) {
    FileRead read;
    // Sharing for reading only: nobody can open the file for writing meanwhile, so the size
    // checked below holds for the whole read.
    const Handle file(CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        const DWORD error = GetLastError();
        read.absent = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        read.why = std::strerror(errno_of(error));
        return read;
    }
    // Pipes and consoles can be opened by name as well, but have no size to check.
    if (GetFileType(file.get()) != FILE_TYPE_DISK) {
        read.why = "it is not a regular file";
        return read;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size) || static_cast<unsigned long long>(size.QuadPart) > max_size) {
        read.why = "it is larger than " + std::to_string(max_size) + " bytes";
        return read;
    }
    std::string contents(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t at = 0;
    while (at < contents.size()) {
        DWORD got = 0;
        if (!ReadFile(file.get(), contents.data() + at, static_cast<DWORD>(contents.size() - at), &got, nullptr)) {
            read.why = std::strerror(errno_of(GetLastError()));
            return read;
        }
        // ReadFile may give less than asked, hence the loop; 0 bytes is the end of the file, and
        // the resize then drops the part not filled.
        if (got == 0) break;
        at += got;
    }
    contents.resize(at);
    read.contents = std::move(contents);
    return read;
}

}  // namespace strikeloom::app
