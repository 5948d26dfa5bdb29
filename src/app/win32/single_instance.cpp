#include "app/win32/single_instance.h"

#include <string>

namespace strikeloom::app {
namespace {

constexpr std::string_view kActions[] = {kPresentAction, "toggle", "start", "stop"};
// How long a second start waits for the first one's window.
constexpr DWORD kWindowWaitMs = 10000;
constexpr DWORD kSendTimeoutMs = 5000;

}  // namespace

InstanceMutex::InstanceMutex() {
    mutex_ = CreateMutexW(nullptr, FALSE, kInstanceMutexName);
    first_ = mutex_ != nullptr && GetLastError() != ERROR_ALREADY_EXISTS;
}

InstanceMutex::~InstanceMutex() {
    if (mutex_ != nullptr) CloseHandle(mutex_);
}

std::optional<std::string_view> received_action(const COPYDATASTRUCT& data) {
    if (data.dwData != kActionTag || data.lpData == nullptr) return std::nullopt;
    const std::string_view text(static_cast<const char*>(data.lpData), data.cbData);
    for (const std::string_view action : kActions) {
        if (text == action) return action;
    }
    return std::nullopt;
}

int send_to_running_window(std::string_view action, std::FILE* err) {
    HWND window = nullptr;
    const ULONGLONG until = GetTickCount64() + kWindowWaitMs;
    while ((window = FindWindowW(kWindowClassName, nullptr)) == nullptr && GetTickCount64() < until) Sleep(50);
    if (window == nullptr) {
        std::fprintf(err, "strikeloom: Strikeloom is not running in this session\n");
        return 1;
    }
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    // The running window may take the foreground when it is asked to show.
    AllowSetForegroundWindow(process);
    const std::string text(action);
    COPYDATASTRUCT data{kActionTag, static_cast<DWORD>(text.size()), const_cast<char*>(text.data())};
    DWORD_PTR answer = 0;
    if (SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, kSendTimeoutMs,
                            &answer) == 0 ||
        answer != TRUE) {
        std::fprintf(err, "strikeloom: the running Strikeloom cannot be reached\n");
        return 1;
    }
    return 0;
}

}  // namespace strikeloom::app
