/*
 * Runs a window on a thread of its own, which makes the window and pumps its messages, as Win32
 * hands a window's messages to the thread that created it. The constructor blocks until that
 * thread sets ready_. From then on the window procedure adds input to counts_ under mutex_ and
 * signals changed_, which wakes wait_until() on the test's thread. The destructor posts WM_CLOSE
 * and joins the thread.
 */
#include "support/listener_window.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace strikeloom::testing {
namespace {

constexpr const wchar_t* kClass = L"StrikeloomTestListener";

}  // namespace

ListenerWindow::ListenerWindow() {
    thread_ = std::thread([this] { run(); });
    // Generous: Wine may still be starting its services on a busy machine.
    // A window that never comes cannot be waited for or left behind (its
    // thread may be stuck inside Wine): the test program ends, saying so.
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, std::chrono::seconds(60), [this] { return ready_; })) {
        std::fprintf(stderr, "the listener window was not created within 60 s; ending\n");
        std::fflush(nullptr);
        std::_Exit(1);
    }
}

ListenerWindow::~ListenerWindow() {
    // Posted, because DestroyWindow works only on the thread that created the window.
    // DefWindowProcW answers WM_CLOSE by destroying it, WM_DESTROY posts the quit message, and
    // run() returns. With no window, run() has returned already.
    if (window_ != nullptr) PostMessageW(window_, WM_CLOSE, 0, 0);
    thread_.join();
}

void ListenerWindow::run() {
    thread_id_ = GetCurrentThreadId();
    WNDCLASSW wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClass;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    RegisterClassW(&wc);
    // Must run without mutex_ held: procedure() is called from inside this call and locks it once
    // WM_NCCREATE has stored `this`.
    window_ = CreateWindowExW(WS_EX_TOPMOST, kClass, L"listener", WS_POPUP | WS_VISIBLE, kPlace.left, kPlace.top,
                              kPlace.right - kPlace.left, kPlace.bottom - kPlace.top, nullptr, nullptr, wc.hInstance,
                              this);
    {
        // Set even when creation failed, so the constructor does not wait out its 60 s; a null
        // window_ then makes focus() return false.
        const std::lock_guard lock(mutex_);
        ready_ = true;
    }
    changed_.notify_all();
    if (window_ == nullptr) return;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // Posts the WM_CHAR messages for key presses; without it `chars` would stay empty.
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

LRESULT CALLBACK ListenerWindow::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        // NOLINTNEXTLINE(performance-no-int-to-ptr): Win32 passes the creation record as an integer
        const auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the pointer stored at creation
    auto* self = reinterpret_cast<ListenerWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self != nullptr) {
        // Bits 16 to 23 hold the scan code and bit 24 marks an extended key: an lparam of
        // 0xC11D0001 (right Ctrl released) gives 0x11D, left Ctrl 0x1D.
        const auto scan = static_cast<std::uint32_t>((static_cast<std::uint64_t>(lparam) >> 16) & 0x1FF);
        // Released before DefWindowProcW below, which can send this window further messages and so
        // re-enter this function.
        std::lock_guard lock(self->mutex_);
        switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_MBUTTONDBLCLK:
            ++self->counts_.messages[message];
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            // Keys pressed with Alt arrive as WM_SYSKEYDOWN and are counted as WM_KEYDOWN.
            // Auto-repeat of a held key adds to the count too.
            ++self->counts_.messages[WM_KEYDOWN];
            ++self->counts_.key_downs[scan];
            self->counts_.keys.push_back({true, scan});
            break;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            ++self->counts_.messages[WM_KEYUP];
            ++self->counts_.key_ups[scan];
            self->counts_.keys.push_back({false, scan});
            break;
        case WM_CHAR:
            ++self->counts_.chars[static_cast<wchar_t>(wparam)];
            break;
        case WM_SETFOCUS:
            self->focused_ = true;
            break;
        case WM_KILLFOCUS:
            self->focused_ = false;
            break;
        default:
            break;
        }
        self->changed_.notify_all();
    }
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(window, message, wparam, lparam);
}

bool ListenerWindow::focus() {
    if (window_ == nullptr) return false;
    SetForegroundWindow(window_);
    PostMessageW(window_, WM_NULL, 0, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Asked again every 5 ms, since Windows may refuse a request for the foreground.
    while (!focused_.load() || GetForegroundWindow() != window_) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        SetForegroundWindow(window_);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

ListenerWindow::Counts ListenerWindow::counts() const {
    std::lock_guard lock(mutex_);
    return counts_;
}

void ListenerWindow::clear() {
    std::lock_guard lock(mutex_);
    counts_ = {};
}

// `done` runs with mutex_ held, so it must not call counts() or clear(), which would deadlock. It
// is tried before the time is checked, so a limit of 0 still looks once.
bool ListenerWindow::wait_until(const std::function<bool(const Counts&)>& done, DWORD limit_ms) const {
    // Woken by each count; looked at every 50 ms as well, for a `done` that
    // reads more than the counts (a window of another process appearing).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    std::unique_lock lock(mutex_);
    while (!done(counts_)) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return false;
        changed_.wait_until(lock, std::min(deadline, now + std::chrono::milliseconds(50)));
    }
    return true;
}

}  // namespace strikeloom::testing
