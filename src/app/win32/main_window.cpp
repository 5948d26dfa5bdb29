#include "app/win32/main_window.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/win32/frame_area.h"
#include "app/win32/message_pointer.h"
#include "app/win32/single_instance.h"

namespace strikeloom::app {
namespace {

constexpr UINT_PTR kStatusTimer = 1;
constexpr UINT kCloseSoon = WM_APP + 1;
constexpr UINT kDragSoon = WM_APP + 2;

LRESULT hit_code(FrameArea area) {
    switch (area) {
    case FrameArea::Left:
        return HTLEFT;
    case FrameArea::Right:
        return HTRIGHT;
    case FrameArea::Top:
        return HTTOP;
    case FrameArea::Bottom:
        return HTBOTTOM;
    case FrameArea::TopLeft:
        return HTTOPLEFT;
    case FrameArea::TopRight:
        return HTTOPRIGHT;
    case FrameArea::BottomLeft:
        return HTBOTTOMLEFT;
    case FrameArea::BottomRight:
        return HTBOTTOMRIGHT;
    case FrameArea::Inside:
        break;
    }
    return HTCLIENT;
}

}  // namespace

MainWindow::MainWindow(std::filesystem::path place_file, MainWindowEvents events)
    : place_file_(std::move(place_file)), events_(std::move(events)), restored_(load_window_place(place_file_)) {}

MainWindow::~MainWindow() {
    if (window_ != nullptr) {
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
}

bool MainWindow::create(const wchar_t* title) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = CreateSolidBrush(RGB(0x14, 0x16, 0x1c));
    wc.lpszClassName = kWindowClassName;
    wc.hIcon = LoadIconW(wc.hInstance, MAKEINTRESOURCEW(1));
    RegisterClassExW(&wc);

    // A frame Windows knows (so snapping, minimising and the task bar work),
    // with no non-client area drawn (WM_NCCALCSIZE).
    window_ = CreateWindowExW(0, kWindowClassName, title, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, wc.hInstance, this);
    if (window_ == nullptr) return false;

    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(window_, &placement);
    bool placed = false;
    if (restored_) {
        const RECT rect{restored_->x, restored_->y, restored_->x + restored_->width, restored_->y + restored_->height};
        // Only where a monitor still shows it.
        if (MonitorFromRect(&rect, MONITOR_DEFAULTTONULL) != nullptr) {
            placement.rcNormalPosition = rect;
            placement.showCmd = restored_->maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
            SetWindowPlacement(window_, &placement);
            placed = true;
        }
    }
    if (!placed) {
        SetWindowPos(window_, nullptr, 0, 0, scaled(kDefaultWidth), scaled(kDefaultHeight),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        center();
        ShowWindow(window_, SW_SHOWNORMAL);
    }
    SetWindowPos(window_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    UpdateWindow(window_);
    SetTimer(window_, kStatusTimer, kStatusLookMs, nullptr);
    place_page();
    return true;
}

void MainWindow::present() {
    if (IsIconic(window_)) ShowWindow(window_, SW_RESTORE);
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
}

LRESULT CALLBACK MainWindow::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<MainWindow*>(message_pointer<CREATESTRUCTW>(lparam)->lpCreateParams);
        self->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = window_object<MainWindow>(window);
    if (self == nullptr) return DefWindowProcW(window, message, wparam, lparam);
    return self->handle_message(message, wparam, lparam);
}

LRESULT MainWindow::handle_message(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_NCCALCSIZE:
        if (wparam == TRUE) {
            // The whole window is the client area; a maximised window is
            // kept to its monitor's work area rather than past its edges.
            auto* params = message_pointer<NCCALCSIZE_PARAMS>(lparam);
            if (IsZoomed(window_)) {
                if (const auto area = work_area()) params->rgrc[0] = *area;
            }
            return 0;
        }
        break;
    case WM_NCHITTEST:
        return hit_test(lparam);
    case WM_GETMINMAXINFO: {
        auto* info = message_pointer<MINMAXINFO>(lparam);
        if (min_width_ > 0) {
            info->ptMinTrackSize.x = scaled(min_width_);
            info->ptMinTrackSize.y = scaled(min_height_);
        }
        return 0;
    }
    case WM_SIZE:
        place_page();
        if (wparam != SIZE_MINIMIZED && events_.look) events_.look(true);
        return 0;
    case WM_DPICHANGED: {
        const auto* suggested = message_pointer<const RECT>(lparam);
        SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_TIMER:
        if (wparam == kStatusTimer && !IsIconic(window_) && events_.look) events_.look(false);
        return 0;
    case WM_COPYDATA: {
        const auto action = received_action(*message_pointer<const COPYDATASTRUCT>(lparam));
        if (!action) return FALSE;
        if (*action == kPresentAction) {
            present();
        } else if (events_.action) {
            events_.action(*action);
        }
        return TRUE;
    }
    case kCloseSoon:
        PostMessageW(window_, WM_CLOSE, 0, 0);
        return 0;
    case kDragSoon:
        // Windows' own move loop, as if the press had been on a title bar.
        ReleaseCapture();
        SendMessageW(window_, WM_NCLBUTTONDOWN, HTCAPTION, 0);
        return 0;
    case WM_CLOSE:
        leave();
        DestroyWindow(window_);
        return 0;
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_ENDSESSION:
        // The session ends and the process with it, maybe before any other
        // message: let go of held input now.
        if (wparam == TRUE) leave();
        return 0;
    case WM_DESTROY:
        KillTimer(window_, kStatusTimer);
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window_, message, wparam, lparam);
}

LRESULT MainWindow::hit_test(LPARAM lparam) const {
    if (IsZoomed(window_)) return HTCLIENT;
    RECT rect;
    GetWindowRect(window_, &rect);
    const FrameArea area = frame_area(rect.right - rect.left, rect.bottom - rect.top, GET_X_LPARAM(lparam) - rect.left,
                                      GET_Y_LPARAM(lparam) - rect.top, scaled(kResizeBorder));
    return hit_code(area);
}

void MainWindow::place_page() {
    if (!events_.placed) return;
    RECT client;
    GetClientRect(window_, &client);
    if (!IsZoomed(window_)) InflateRect(&client, -scaled(kResizeBorder), -scaled(kResizeBorder));
    if (client.right < client.left) client.right = client.left;
    if (client.bottom < client.top) client.bottom = client.top;
    events_.placed(client);
}

void MainWindow::remember_place() {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (!GetWindowPlacement(window_, &placement)) return;
    const RECT& r = placement.rcNormalPosition;
    const WindowPlace place{static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right - r.left),
                            static_cast<int>(r.bottom - r.top), placement.showCmd == SW_SHOWMAXIMIZED};
    std::error_code error;
    std::filesystem::create_directories(place_file_.parent_path(), error);
    save_window_place(place_file_, place);
}

void MainWindow::leave() {
    if (left_) return;
    left_ = true;
    if (events_.release) events_.release();
    remember_place();
}

double MainWindow::scale() const {
    const UINT dpi = window_ != nullptr ? GetDpiForWindow(window_) : 96;
    return (dpi == 0 ? 96 : dpi) / 96.0;
}

int MainWindow::scaled(int logical) const { return static_cast<int>(std::lround(logical * scale())); }

std::optional<RECT> MainWindow::work_area() const {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &info)) return std::nullopt;
    return info.rcWork;
}

std::optional<std::string> MainWindow::set_size(int width, int height) {
    int w = scaled(width);
    int h = scaled(height);
    if (const auto area = work_area()) {
        w = std::min<int>(w, area->right - area->left);
        h = std::min<int>(h, area->bottom - area->top);
    }
    if (!SetWindowPos(window_, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE)) {
        return "the window cannot be resized";
    }
    return std::nullopt;
}

std::optional<std::string> MainWindow::center() {
    const auto area = work_area();
    if (!area) return "no monitor shows the window";
    RECT rect;
    GetWindowRect(window_, &rect);
    const int w = rect.right - rect.left;
    const int h = rect.bottom - rect.top;
    const int x = area->left + std::max<int>(0, (area->right - area->left - w) / 2);
    const int y = area->top + std::max<int>(0, (area->bottom - area->top - h) / 2);
    SetWindowPos(window_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return std::nullopt;
}

std::optional<std::string> MainWindow::set_min_size(int width, int height) {
    min_width_ = width;
    min_height_ = height;
    RECT rect;
    GetWindowRect(window_, &rect);
    const int w = std::max<int>(rect.right - rect.left, scaled(width));
    const int h = std::max<int>(rect.bottom - rect.top, scaled(height));
    if (w != rect.right - rect.left || h != rect.bottom - rect.top) {
        SetWindowPos(window_, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return std::nullopt;
}

std::optional<std::string> MainWindow::set_always_on_top(bool value) {
    SetWindowPos(window_, value ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    const bool above = (GetWindowLongPtrW(window_, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    if (above != value) return value ? "the window cannot be kept above others" : "the window stays above others";
    return std::nullopt;
}

std::optional<std::string> MainWindow::minimize() {
    ShowWindow(window_, SW_MINIMIZE);
    return std::nullopt;
}

void MainWindow::close_soon() { PostMessageW(window_, kCloseSoon, 0, 0); }

std::optional<std::string> MainWindow::start_dragging() {
    if ((GetAsyncKeyState(VK_LBUTTON) & 0x8000) == 0) return "no button is held to move the window with";
    // After the answer: the move loop holds the thread until the button is up.
    PostMessageW(window_, kDragSoon, 0, 0);
    return std::nullopt;
}

std::optional<std::string> MainWindow::toggle_maximize() {
    ShowWindow(window_, IsZoomed(window_) ? SW_RESTORE : SW_MAXIMIZE);
    return std::nullopt;
}

void MainWindow::pick_point(std::function<void(std::optional<PickedPlace>)> done) { picker_.pick(std::move(done)); }

std::optional<std::pair<int, int>> MainWindow::restored_size() const {
    if (!restored_) return std::nullopt;
    int w = restored_->width;
    int h = restored_->height;
    if (const auto area = work_area()) {
        w = std::min<int>(w, area->right - area->left);
        h = std::min<int>(h, area->bottom - area->top);
    }
    const double s = scale();
    return std::pair{static_cast<int>(std::lround(w / s)), static_cast<int>(std::lround(h / s))};
}

}  // namespace strikeloom::app
