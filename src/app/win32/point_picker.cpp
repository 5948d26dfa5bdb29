#include "app/win32/point_picker.h"

#include <type_traits>
#include <utility>

#include "app/win32/message_pointer.h"

namespace strikeloom::app {
namespace {

constexpr const wchar_t* kPickerClass = L"StrikeloomPointPicker";

}  // namespace

PointPicker::~PointPicker() { finish(std::nullopt); }

void PointPicker::pick(Done done) {
    finish(std::nullopt);
    WNDCLASSW wc{};
    wc.lpfnWndProc = procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_CROSS);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kPickerClass;
    RegisterClassW(&wc);
    const int x = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int y = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int w = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int h = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    window_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_LAYERED | WS_EX_TOOLWINDOW, kPickerClass, L"", WS_POPUP, x, y, w, h,
                              nullptr, nullptr, wc.hInstance, this);
    if (window_ == nullptr) {
        done(std::nullopt);
        return;
    }
    done_ = std::move(done);
    // Barely visible, yet it takes the pointer's presses.
    SetLayeredWindowAttributes(window_, 0, 1, LWA_ALPHA);
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
    SetCapture(window_);
}

void PointPicker::finish(std::optional<PickedPlace> point) {
    if (window_ == nullptr) return;
    HWND window = std::exchange(window_, nullptr);
    Done done = std::move(done_);
    done_ = nullptr;
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    DestroyWindow(window);
    if (done) done(point);
}

LRESULT CALLBACK PointPicker::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(message_pointer<CREATESTRUCTW>(lparam)->lpCreateParams));
    }
    auto* self = window_object<PointPicker>(window);
    if (self == nullptr) return DefWindowProcW(window, message, wparam, lparam);
    switch (message) {
    case WM_LBUTTONDOWN: {
        POINT p;
        GetCursorPos(&p);
        self->finish(PickedPlace{static_cast<int>(p.x), static_cast<int>(p.y)});
        return 0;
    }
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
        self->finish(std::nullopt);
        return 0;
    case WM_KEYDOWN:
        if (wparam == VK_ESCAPE) self->finish(std::nullopt);
        return 0;
    case WM_CAPTURECHANGED:
        if (message_pointer<std::remove_pointer_t<HWND>>(lparam) != window) self->finish(std::nullopt);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace strikeloom::app
