// Where the desktop's permission to control input is kept between runs of
// the program: the token a RemoteDesktop portal hands back for a session
// that may persist, in a file of the program's state
// ($XDG_STATE_HOME/strikeloom/portal-restore-token, usually under
// ~/.local/state/), readable by the user alone.
#pragma once

#include <string>
#include <utility>

namespace strikeloom::portal {

class RestoreToken {
public:
    // `path` empty: nothing is kept.
    explicit RestoreToken(std::string path) : path_(std::move(path)) {}

    // The file from XDG_STATE_HOME (an absolute path) or HOME; empty when
    // neither names one. Read when the backend is chosen, before threads start.
    static std::string default_path();

    // The stored token; empty when there is none or it cannot be read.
    std::string load() const;
    // Replaces the stored token whole (an empty one removes it). False when
    // it cannot be written.
    bool save(const std::string& token) const;

private:
    std::string path_;
};

}  // namespace strikeloom::portal
