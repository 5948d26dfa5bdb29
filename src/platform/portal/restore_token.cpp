#include "platform/portal/restore_token.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace strikeloom::portal {
namespace {

// A token is short printable text; anything else in the file is not one.
constexpr std::size_t kLongest = 4096;

bool absolute(const char* path) { return path != nullptr && path[0] == '/'; }

bool make_folder(const std::string& path) {
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        if (::mkdir(path.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

}  // namespace

std::string RestoreToken::default_path() {
    std::string state;
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); absolute(xdg)) {
        state = xdg;
    } else if (const char* home = std::getenv("HOME"); absolute(home)) {
        state = std::string(home) + "/.local/state";
    } else {
        return {};
    }
    return state + "/strikeloom/portal-restore-token";
}

std::string RestoreToken::load() const {
    if (path_.empty()) return {};
    std::ifstream in(path_, std::ios::binary);
    std::string token((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    while (!token.empty() && (token.back() == '\n' || token.back() == '\r')) token.pop_back();
    if (token.size() > kLongest) return {};
    for (const char c : token) {
        if (c < 0x21 || c > 0x7e) return {};
    }
    return token;
}

bool RestoreToken::save(const std::string& token) const {
    if (path_.empty()) return false;
    if (token.empty()) return ::unlink(path_.c_str()) == 0 || errno == ENOENT;
    const std::size_t slash = path_.rfind('/');
    if (slash == std::string::npos || slash == 0 || !make_folder(path_.substr(0, slash))) return false;
    // Written beside the file, then put in its place, so a crash leaves the old token or the new one.
    const std::string temporary = path_ + ".new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const std::string text = token + "\n";
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path_.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace strikeloom::portal
