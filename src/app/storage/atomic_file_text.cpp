// atomic_file.h's names and words, the same for every system; the files
// themselves are atomic_file.cpp's (POSIX) and atomic_file_windows.cpp's.
#include <cerrno>
#include <cstring>

#include "app/storage/atomic_file.h"

namespace strikeloom::app {

std::string temporary_path(const std::string& path) { return path + ".tmp"; }
std::string previous_path(const std::string& path) { return path + ".bak"; }

// Cuts at the last separator: "/a/b.json" gives "/a", a bare "b.json" gives ".", and "/b.json",
// whose only slash is at 0, keeps it as "/".
std::string file_folder(const std::string& path) {
#ifdef _WIN32
    const auto slash = path.find_last_of("\\/");
#else
    const auto slash = path.rfind('/');
#endif
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string write_failure_text(int error, const std::string& path) {
    switch (error) {
    case ENOSPC:
        return "the disk is full";
#ifdef EDQUOT
    case EDQUOT:
        return "your disk quota is used up";
#endif
    case EROFS:
        return "the disk is read-only";
    case EACCES:
    // Both name the folder and not the file, since a replacement creates and renames entries
    // there.
    case EPERM:
        return "Strikeloom may not write in " + file_folder(path);
    default:
        // Any other errno keeps the system's own words.
        return path + " could not be written (" + std::strerror(error) + ")";
    }
}

}  // namespace strikeloom::app
