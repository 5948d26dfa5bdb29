// The program's window on Windows: a frameless top-level window (its own
// edges resize it, the page's drag regions move it) holding the WebView2
// view, and the window operations the page asks for (window_host.h). It
// keeps its place between runs (window_place.h), takes the actions a
// second start hands it (single_instance.h), tells the page of status
// changes, and lets go of held input on every way out Windows tells a
// window of: WM_CLOSE, and WM_ENDSESSION at logoff or shutdown.
#pragma once

#include <windows.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/win32/point_picker.h"
#include "app/win32/window_host.h"
#include "app/win32/window_place.h"

namespace strikeloom::app {

struct MainWindowEvents {
    // Lets go of what a run holds down; called before the window goes.
    std::function<void()> release;
    // An action from a second start ("toggle", "start", "stop").
    std::function<void(std::string_view action)> action;
    // The window's client area changed: where the page goes.
    std::function<void(const RECT& page)> placed;
    // Every kStatusLookMs while the window is not minimised (and at once
    // when it shows again).
    std::function<void(bool now)> look;
};

class MainWindow final : public WindowHost {
public:
    static constexpr UINT kStatusLookMs = 50;
    // The band along the edges that resizes the window, in logical pixels;
    // the page is laid inside it.
    static constexpr int kResizeBorder = 4;
    static constexpr int kDefaultWidth = 460;
    static constexpr int kDefaultHeight = 640;

    MainWindow(std::filesystem::path place_file, MainWindowEvents events);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Creates the window at its remembered place (or centred) and shows it;
    // false when it cannot be made.
    bool create(const wchar_t* title);
    HWND handle() const { return window_; }
    void present();

    std::optional<std::string> set_size(int width, int height) override;
    std::optional<std::string> center() override;
    std::optional<std::string> set_min_size(int width, int height) override;
    std::optional<std::string> set_always_on_top(bool value) override;
    std::optional<std::string> minimize() override;
    void close_soon() override;
    std::optional<std::string> start_dragging() override;
    std::optional<std::string> toggle_maximize() override;
    void pick_point(std::function<void(std::optional<PickedPlace>)> done) override;
    std::optional<std::pair<int, int>> restored_size() const override;

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT hit_test(LPARAM lparam) const;
    void place_page();
    void remember_place();
    void leave();
    int scaled(int logical) const;
    double scale() const;
    std::optional<RECT> work_area() const;

    std::filesystem::path place_file_;
    MainWindowEvents events_;
    HWND window_ = nullptr;
    std::optional<WindowPlace> restored_;
    int min_width_ = 0;  // logical pixels
    int min_height_ = 0;
    bool left_ = false;
    PointPicker picker_;
};

}  // namespace strikeloom::app
