// The WebView2 view in the program's window: its environment (with the
// user-data folder under %LOCALAPPDATA%\Strikeloom), controller and view,
// the page served from the program's table to its virtual host
// (page_address.h), navigation anywhere else and new windows refused (web
// links opened in the user's browser), and the page's messages handed on
// with whether they came from the page's own origin.
#pragma once

#include <windows.h>

#include <WebView2.h>
#include <wrl/client.h>

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "app/shell/embedded_file.h"
#include "app/win32/webview2_loader.h"

namespace strikeloom::app {

struct WebHostEvents {
    // A message's JSON text, and whether its sender is the page's own
    // document.
    std::function<void(const std::string& json, bool own_origin)> message;
    // The view could not be made: why.
    std::function<void(const std::string& why)> failed;
    // A web link the page asked for, to open in the user's browser.
    std::function<void(const std::string& uri)> open_link;
};

class WebHost {
public:
    // `scripts`: run in every document before the page's own (the drag
    // region's).
    WebHost(HWND parent, std::span<const EmbeddedFile> page, std::span<const EmbeddedFile> scripts,
            WebHostEvents events);
    ~WebHost();
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    // Begins making the view; false (with the reason in failed) when it
    // cannot even begin.
    bool start(CreateEnvironment create, const std::wstring& user_data_folder, const std::string& start_path);
    // The view's place in the parent's client area.
    void place(const RECT& bounds);
    void post(const std::string& json);
    void focus();
    bool ready() const { return view_ != nullptr; }

private:
    HRESULT on_environment(HRESULT result, ICoreWebView2Environment* environment);
    HRESULT on_controller(HRESULT result, ICoreWebView2Controller* controller);
    void serve(ICoreWebView2WebResourceRequestedEventArgs* args);

    HWND parent_;
    std::span<const EmbeddedFile> page_;
    std::span<const EmbeddedFile> scripts_;
    WebHostEvents events_;
    std::string start_path_;
    RECT bounds_{};
    Microsoft::WRL::ComPtr<ICoreWebView2Environment> environment_;
    Microsoft::WRL::ComPtr<ICoreWebView2Controller> controller_;
    Microsoft::WRL::ComPtr<ICoreWebView2> view_;
    EventRegistrationToken tokens_[4]{};
};

}  // namespace strikeloom::app
