// A Win32 window of the test's own, on a thread of its own, that counts the
// input Windows (here Wine) delivers to it: each button's presses and
// releases, double clicks, keys by scan code and the characters they type.
// It sits at a fixed place, so a cursor put inside it clicks it.
#pragma once

#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace strikeloom::testing {

class ListenerWindow {
public:
    static constexpr RECT kPlace{100, 100, 500, 400};

    struct Key {
        bool down = false;
        std::uint32_t scan = 0;  // with 0x100 for an extended key
        bool operator==(const Key&) const = default;
    };
    struct Counts {
        std::map<UINT, int> messages;            // by message (WM_LBUTTONDOWN, ...)
        std::map<wchar_t, int> chars;            // WM_CHAR
        std::map<std::uint32_t, int> key_downs;  // by scan code, with 0x100 for an extended key
        std::map<std::uint32_t, int> key_ups;
        std::vector<Key> keys;  // in order
    };

    ListenerWindow();
    ~ListenerWindow();
    ListenerWindow(const ListenerWindow&) = delete;
    ListenerWindow& operator=(const ListenerWindow&) = delete;

    HWND handle() const noexcept { return window_; }
    // Brings the window forward with the keyboard focus, and waits until it has it.
    bool focus();
    Counts counts() const;
    void clear();
    // Waits until `done` holds for the counts, at most `limit`.
    bool wait_until(const std::function<bool(const Counts&)>& done, DWORD limit_ms = 20000) const;

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    void run();

    std::thread thread_;
    HWND window_ = nullptr;
    DWORD thread_id_ = 0;
    std::atomic<bool> focused_{false};
    mutable std::mutex mutex_;
    // Told when the window exists and at every count.
    mutable std::condition_variable changed_;
    bool ready_ = false;
    Counts counts_;
};

}  // namespace strikeloom::testing
