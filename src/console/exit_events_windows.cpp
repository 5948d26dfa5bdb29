// The console's way out on Windows: Ctrl+C, Ctrl+Break and the console
// window closed reach the console's control handler; logoff and shutdown
// reach a program that uses user32 only as WM_ENDSESSION to a top-level
// window, so a hidden one listens for them. Either way what a run holds down
// is released first, then the process ends.
#include <windows.h>

#include <functional>
#include <mutex>
#include <utility>

#include "console/exit_signals.h"

namespace strikeloom {
namespace {

// The exit code of a process ended by Ctrl+C (STATUS_CONTROL_C_EXIT).
constexpr UINT kEndedByControl = 0xC000013AU;
// The hidden window's class: tests find the window by it.
constexpr const wchar_t* kSessionWindowClass = L"StrikeloomConsoleSession";

std::function<void()>& release_action() {
    static std::function<void()> action;
    return action;
}

// Once, from whichever thread comes first; the others wait for the end.
[[noreturn]] void release_and_end(UINT code) {
    static std::once_flag once;
    std::call_once(once, [] {
        if (release_action()) release_action()();
    });
    ExitProcess(code);
}

BOOL WINAPI on_control(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        release_and_end(kEndedByControl);
    default:
        return FALSE;
    }
}

LRESULT CALLBACK on_session_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_QUERYENDSESSION) return TRUE;
    if (message == WM_ENDSESSION && wparam != 0) release_and_end(0);
    return DefWindowProcW(window, message, wparam, lparam);
}

DWORD WINAPI session_window_main(void*) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = on_session_message;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kSessionWindowClass;
    RegisterClassW(&wc);
    // A top-level window that is never shown: a message-only window is not
    // told of the session's end.
    if (CreateWindowExW(0, kSessionWindowClass, L"", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance,
                        nullptr) == nullptr) {
        return 1;
    }
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return 0;
}

}  // namespace

// Nothing to hold: the control handler runs on a thread of its own.
void hold_exit_signals() {}

bool end_on_exit_signals(std::function<void()> release) {
    release_action() = std::move(release);
    if (SetConsoleCtrlHandler(on_control, TRUE) == 0) return false;
    HANDLE thread = CreateThread(nullptr, 0, session_window_main, nullptr, 0, nullptr);
    if (thread == nullptr) return false;
    CloseHandle(thread);
    return true;
}

}  // namespace strikeloom
