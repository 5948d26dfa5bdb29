/*
 * Makes the WebView2 view in steps that WebView2 finishes later. start() asks for the environment,
 * on_environment() asks it for a controller, and on_controller() sets up the view and navigates to
 * the start page. From then on serve() answers the page's requests out of the embedded table, and
 * the other handlers pass links and messages to the WebHostEvents callbacks. Until the controller
 * arrives, place() only remembers the bounds, and post() and focus() do nothing. The handlers hold
 * a bare pointer to the host, so it must outlive their calls, on the thread that runs the message
 * loop.
 */
#include "app/win32/web_host.h"

#include <shlwapi.h>

#include <utility>

#include "app/win32/com_handler.h"
#include "app/win32/page_address.h"
#include "app/win32/wide_text.h"

namespace strikeloom::app {
namespace {

using Microsoft::WRL::ComPtr;

// Eight hex digits, padded with zeros: E_FAIL gives "0x80004005". With the prefix and the
// terminator that takes 11 of the 32 characters.
std::string hresult_text(HRESULT result) {
    char text[32];
    wsprintfA(text, "0x%08lX", static_cast<unsigned long>(result));
    return text;
}

}  // namespace

// The two tables are kept as spans, not copied, so their storage must last as long as the host
// does.
WebHost::WebHost(HWND parent, std::span<const EmbeddedFile> page, std::span<const EmbeddedFile> scripts,
                 WebHostEvents events)
    : parent_(parent), page_(page), scripts_(scripts), events_(std::move(events)) {}

// The controller is still null when creation failed or has not finished, and then there is nothing
// to close.
WebHost::~WebHost() {
    if (controller_) controller_->Close();
}

// True means only that creation has begun. A later failure is reported through events_.failed, so
// a caller must not take true to mean that ready() holds. The start path is stored because
// on_controller() needs it after this call has returned.
bool WebHost::start(CreateEnvironment create, const std::wstring& user_data_folder, const std::string& start_path) {
    start_path_ = start_path;
    if (create == nullptr) {
        events_.failed("WebView2Loader.dll is not beside the program");
        return false;
    }
    // A null browser folder selects the installed WebView2 Runtime, and null options keep the
    // defaults.
    const HRESULT result = create(nullptr, user_data_folder.c_str(), nullptr,
                                  EnvironmentCreated::make([this](HRESULT r, ICoreWebView2Environment* e) {
                                      return on_environment(r, e);
                                  }).Get());
    if (FAILED(result)) {
        events_.failed("WebView2 cannot start (" + hresult_text(result) + "): is the WebView2 Runtime installed?");
        return false;
    }
    return true;
}

// Returns S_OK on failure too, since events_.failed has already carried the reason to the program.
HRESULT WebHost::on_environment(HRESULT result, ICoreWebView2Environment* environment) {
    if (FAILED(result) || environment == nullptr) {
        events_.failed("WebView2's environment could not be made (" + hresult_text(result) + ")");
        return S_OK;
    }
    // Kept beyond this step because serve() builds its responses from the environment.
    environment_ = environment;
    const HRESULT made = environment_->CreateCoreWebView2Controller(
        parent_,
        ControllerCreated::make([this](HRESULT r, ICoreWebView2Controller* c) { return on_controller(r, c); }).Get());
    // Catches only a request refused at once; a controller that fails later is reported by
    // on_controller().
    if (FAILED(made)) events_.failed("WebView2's view could not be made (" + hresult_text(made) + ")");
    return S_OK;
}

// The order matters: settings, scripts, the filter and the handlers are put in place before
// Navigate, so that the first document is already served from the table and gets the injected
// scripts.
HRESULT WebHost::on_controller(HRESULT result, ICoreWebView2Controller* controller) {
    ComPtr<ICoreWebView2> view;
    if (FAILED(result) || controller == nullptr || FAILED(controller->get_CoreWebView2(&view)) || !view) {
        events_.failed("WebView2's view could not be made (" + hresult_text(result) + ")");
        return S_OK;
    }
    // Once these two are set, ready() is true and place(), post() and focus() reach the view.
    controller_ = controller;
    view_ = view;

    ComPtr<ICoreWebView2Settings> settings;
    if (SUCCEEDED(view_->get_Settings(&settings)) && settings) {
        // The page is the whole program's face: no browser around it.
        settings->put_AreDevToolsEnabled(FALSE);
        settings->put_AreDefaultContextMenusEnabled(FALSE);
        settings->put_IsStatusBarEnabled(FALSE);
        settings->put_IsZoomControlEnabled(FALSE);
        settings->put_AreHostObjectsAllowed(FALSE);
        // Needed for the page's messages to arrive at the WebMessageReceived handler below.
        settings->put_IsWebMessageEnabled(TRUE);
    }

    // A script that does not decompress is skipped, and the others are still added in the table's
    // order.
    for (const EmbeddedFile& script : scripts_) {
        if (const auto text = decompress(script)) {
            view_->AddScriptToExecuteOnDocumentCreated(to_wide(*text).c_str(), nullptr);
        }
    }
    // WebResourceRequested is raised only for addresses that match a filter, so without this one
    // serve() would not be called.
    const std::wstring filter = to_wide(page_address("*"));
    view_->AddWebResourceRequestedFilter(filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
    view_->add_WebResourceRequested(ResourceRequested::make([this](ICoreWebView2*,
                                                                   ICoreWebView2WebResourceRequestedEventArgs* args) {
                                        serve(args);
                                        return S_OK;
                                    }).Get(),
                                    &tokens_[0]);
    view_->add_NavigationStarting(NavigationStarting::make([this](ICoreWebView2*,
                                                                  ICoreWebView2NavigationStartingEventArgs* args) {
                                      CoString uri;
                                      args->get_Uri(uri.out());
                                      const std::string address = to_utf8(uri.get());
                                      // The page's own addresses go ahead. Other navigation is
                                      // cancelled, and open_link gets the address only when
                                      // is_browser_link() accepts it.
                                      if (is_page_address(address)) return S_OK;
                                      args->put_Cancel(TRUE);
                                      if (is_browser_link(address)) events_.open_link(address);
                                      return S_OK;
                                  }).Get(),
                                  &tokens_[1]);
    view_->add_NewWindowRequested(NewWindowRequested::make([this](ICoreWebView2*,
                                                                  ICoreWebView2NewWindowRequestedEventArgs* args) {
                                      args->put_Handled(TRUE);  // no window of WebView2's own, ever
                                      CoString uri;
                                      args->get_Uri(uri.out());
                                      const std::string address = to_utf8(uri.get());
                                      if (is_browser_link(address)) events_.open_link(address);
                                      return S_OK;
                                  }).Get(),
                                  &tokens_[2]);
    view_->add_WebMessageReceived(MessageReceived::make([this](ICoreWebView2*,
                                                               ICoreWebView2WebMessageReceivedEventArgs* args) {
                                      CoString source;
                                      CoString json;
                                      args->get_Source(source.out());
                                      args->get_WebMessageAsJson(json.out());
                                      // Messages from other origins are passed on as well, marked
                                      // false; refusing them is left to the receiver.
                                      events_.message(to_utf8(json.get()), is_page_address(to_utf8(source.get())));
                                      return S_OK;
                                  }).Get(),
                                  &tokens_[3]);

    // Applies the bounds that place() stored while there was no controller to take them.
    controller_->put_Bounds(bounds_);
    controller_->put_IsVisible(TRUE);
    const std::wstring start = to_wide(page_address(start_path_));
    view_->Navigate(start.c_str());
    focus();
    return S_OK;
}

// A lookup in three steps: address to path, path to table entry, entry to bytes. If one step
// yields nothing, the later ones are skipped and the answer is 404. When the request itself cannot
// be read, no response is set and WebView2 carries on with the request as usual.
void WebHost::serve(ICoreWebView2WebResourceRequestedEventArgs* args) {
    ComPtr<ICoreWebView2WebResourceRequest> request;
    if (FAILED(args->get_Request(&request)) || !request) return;
    CoString uri;
    request->get_Uri(uri.out());
    const auto path = page_file_path(to_utf8(uri.get()));
    const EmbeddedFile* file = path ? find_file(page_, *path) : nullptr;
    const auto bytes = file ? decompress(*file) : std::nullopt;
    ComPtr<IStream> body;
    ComPtr<ICoreWebView2WebResourceResponse> response;
    if (bytes) {
        // SHCreateMemStream copies the bytes, so the stream outlives the local buffer. Attach
        // takes over the reference it returns without adding another, which would leak the stream.
        body.Attach(SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes->data()), static_cast<UINT>(bytes->size())));
        // With nosniff the browser keeps to the type named in the table, and no-store keeps it
        // from caching page files between runs.
        const std::wstring headers =
            L"Content-Type: " + to_wide(file->mime) + L"\r\nCache-Control: no-store\r\nX-Content-Type-Options: nosniff";
        environment_->CreateWebResourceResponse(body.Get(), 200, L"OK", headers.c_str(), &response);
    } else {
        environment_->CreateWebResourceResponse(nullptr, 404, L"Not Found", L"", &response);
    }
    if (response) args->put_Response(response.Get());
}

// Stored even without a controller, so that on_controller() can apply the latest bounds.
void WebHost::place(const RECT& bounds) {
    bounds_ = bounds;
    if (controller_) controller_->put_Bounds(bounds);
}

// A message posted before the view exists is dropped, not queued.
void WebHost::post(const std::string& json) {
    if (!view_) return;
    const std::wstring text = to_wide(json);
    view_->PostWebMessageAsJson(text.c_str());
}

void WebHost::focus() {
    if (controller_) controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
}

}  // namespace strikeloom::app
