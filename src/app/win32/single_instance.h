// One Strikeloom window in a session: a named mutex held for the life of
// the process. A second start finds the running window by its class and
// hands it what it was asked (bring the window forward, or --toggle,
// --start, --stop) in a WM_COPYDATA message.
#pragma once

#include <windows.h>

#include <cstdio>
#include <optional>
#include <string_view>

namespace strikeloom::app {

inline constexpr const wchar_t* kInstanceMutexName = L"Local\\app.strikeloom.Strikeloom";
inline constexpr const wchar_t* kWindowClassName = L"StrikeloomWindow";
// The tag of a WM_COPYDATA message that carries an action's name.
inline constexpr ULONG_PTR kActionTag = 0x534c4b41;  // "SLKA"
inline constexpr std::string_view kPresentAction = "present";

class InstanceMutex {
public:
    // Takes the session's mutex; `first()` says whether this process is
    // the one that runs the window.
    InstanceMutex();
    ~InstanceMutex();
    InstanceMutex(const InstanceMutex&) = delete;
    InstanceMutex& operator=(const InstanceMutex&) = delete;
    bool first() const { return first_; }

private:
    HANDLE mutex_ = nullptr;
    bool first_ = false;
};

// Sends `action` ("present", "toggle", "start", "stop") to the running
// window, waiting a while for it to appear when it is still starting; the
// exit status (1 with the reason on `err` when none can be reached).
int send_to_running_window(std::string_view action, std::FILE* err);

// The action a WM_COPYDATA message carries, when it is one of ours and names
// one exactly.
std::optional<std::string_view> received_action(const COPYDATASTRUCT& data);

}  // namespace strikeloom::app
