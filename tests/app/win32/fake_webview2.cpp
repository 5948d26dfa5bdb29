// A stand-in for WebView2's loader, WebView2Loader.dll, for testing the
// window program under Wine, where WebView2's runtime does not run. Built
// from WebView2's own header: CreateCoreWebView2EnvironmentWithOptions hands
// out an environment, a controller and a view that do what the program asks
// of them only as far as a test can see it, and write down every call in a
// log (the file STRIKELOOM_WEBVIEW_DOUBLE_LOG names), one line each:
//
//   environment USER_DATA_FOLDER      controller       bounds L T R B
//   visible 1                         focus            setting NAME VALUE
//   filter URI                        navigate URI     navigation URI allowed|cancelled
//   served URI STATUS CONTENT-TYPE BYTES              posted JSON
//   newwindow URI handled|unhandled   closed
//   script FIRST-LINE
//
// A test drives it through a message-only window of class
// StrikeloomWebViewDouble, with WM_COPYDATA texts:
//
//   message\nSOURCE\nJSON   the page at SOURCE posts JSON
//   navigate\nURI           the page navigates (a link, a script)
//   newwindow\nURI          the page asks for a new window
//   request\nURI            the page asks for a file
//
// What it does not show: the page itself (no HTML, script or layout runs),
// WebView2's own windows and processes, input to the view, its timing.
#include <shlwapi.h>
#include <windows.h>

#include <WebView2.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "webview2_stubs.h"

namespace strikeloom::webview2_double {
namespace {

// Everything runs through one message-only window, created on first use by the thread that asks
// for the environment. Completion handlers are posted to it and run from that thread's message
// loop: first the environment's, then the controller's, and making the controller sets the_view.
// From then on the test's commands reach the same window and fire the handlers the program
// registered on the view. Each event passes an argument object to those handlers, and for
// navigations, new windows and file requests the answer they leave in it is logged. Shared state
// has no lock, so the program's calls belong on that same thread.
constexpr const wchar_t* kControlClass = L"StrikeloomWebViewDouble";
// Values from WM_APP up are left to applications, so this cannot clash with a system message.
constexpr UINT kRunLater = WM_APP + 1;

// With a length of -1 the size includes the final zero, hence size - 1: "ab" gives 3 and a string
// of 2. The second call writes its zero over the string's own terminator. Null, empty and failed
// conversions all give an empty string.
std::string utf8(const wchar_t* text) {
    if (text == nullptr) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
    if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    return out;
}

// The reverse of utf8(), with the same counting. It reads up to the first zero byte, so text after
// an embedded zero is lost.
std::wstring wide(const std::string& text) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(size > 0 ? size - 1 : 0), L'\0');
    if (size > 1) MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, out.data(), size);
    return out;
}

// The file is opened once, at the first line, and for appending, so the lines of earlier runs
// stay. Each line is flushed so that a test can read it while the program is still running.
// Without the variable nothing is logged.
void record(const std::string& line) {
    static std::FILE* log = [] {
        const char* path = std::getenv("STRIKELOOM_WEBVIEW_DOUBLE_LOG");
        return path ? std::fopen(path, "ab") : nullptr;
    }();
    if (log == nullptr) return;
    std::fprintf(log, "%s\n", line.c_str());
    std::fflush(log);
}

// The receiver of a WebView2 string frees it with CoTaskMemFree, so it has to come from
// CoTaskMemAlloc. The extra character is the final zero.
LPWSTR co_string(const std::string& text) {
    const std::wstring w = wide(text);
    auto* out = static_cast<LPWSTR>(CoTaskMemAlloc((w.size() + 1) * sizeof(wchar_t)));
    if (out != nullptr) std::wmemcpy(out, w.c_str(), w.size() + 1);
    return out;
}

// IUnknown for a stub of one interface, counted as COM counts.
template <class Stub, const IID* Iid>
struct Object : Stub {
    // Starts at 1, the reference of whoever wrote new. The creator gives it up with Release once
    // the object has been handed over, and the object then lives only as long as others hold it.
    std::atomic<ULONG> count{1};
    // Release deletes through this base, so the destructor must be virtual for Response and
    // ResourceArgs to let go of what they hold.
    virtual ~Object() = default;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (out == nullptr) return E_POINTER;
        // Only IUnknown and the one interface are answered. A program asking for a later version
        // of an interface gets E_NOINTERFACE and a null pointer, as with an older runtime.
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, *Iid)) {
            *out = static_cast<Stub*>(this);
            this->AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++count; }
    ULONG STDMETHODCALLTYPE Release() override {
        // Kept in a local because count is gone once the object has deleted itself.
        const ULONG left = --count;
        if (left == 0) delete this;
        return left;
    }
};

template <class T>
HRESULT hand_out(T* object, T** out) {
    if (out == nullptr) return E_POINTER;
    *out = object;
    // The caller receives a reference of its own and must release it; the owner's reference is
    // untouched.
    if (object != nullptr) object->AddRef();
    return S_OK;
}

// A text WebView2 would hand out (get_Uri, get_Source ...).
HRESULT give_text(const std::string& text, LPWSTR* out) {
    if (out == nullptr) return E_POINTER;
    *out = co_string(text);
    return S_OK;
}

struct Settings final : Object<StubICoreWebView2Settings, &IID_ICoreWebView2Settings> {
    // Logs the switch and stores nothing, so no setting changes how the double behaves.
    static HRESULT note(const char* name, BOOL value) {
        record(std::string("setting ") + name + " " + (value ? "1" : "0"));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL v) override { return note("devtools", v); }
    HRESULT STDMETHODCALLTYPE put_AreDefaultContextMenusEnabled(BOOL v) override { return note("contextmenus", v); }
    HRESULT STDMETHODCALLTYPE put_IsStatusBarEnabled(BOOL v) override { return note("statusbar", v); }
    HRESULT STDMETHODCALLTYPE put_IsZoomControlEnabled(BOOL v) override { return note("zoom", v); }
    HRESULT STDMETHODCALLTYPE put_AreHostObjectsAllowed(BOOL v) override { return note("hostobjects", v); }
    HRESULT STDMETHODCALLTYPE put_IsWebMessageEnabled(BOOL v) override { return note("webmessages", v); }
};

struct MessageArgs final
    : Object<StubICoreWebView2WebMessageReceivedEventArgs, &IID_ICoreWebView2WebMessageReceivedEventArgs> {
    std::string source, json;
    HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* out) override { return give_text(source, out); }
    HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* out) override { return give_text(json, out); }
};

struct NavigationArgs final
    : Object<StubICoreWebView2NavigationStartingEventArgs, &IID_ICoreWebView2NavigationStartingEventArgs> {
    std::string uri;
    // Stays FALSE unless a handler changes it, so a navigation nobody objects to goes ahead.
    BOOL cancel = FALSE;
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* out) override { return give_text(uri, out); }
    HRESULT STDMETHODCALLTYPE put_Cancel(BOOL v) override {
        cancel = v;
        return S_OK;
    }
};

struct NewWindowArgs final
    : Object<StubICoreWebView2NewWindowRequestedEventArgs, &IID_ICoreWebView2NewWindowRequestedEventArgs> {
    std::string uri;
    BOOL handled = FALSE;
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* out) override { return give_text(uri, out); }
    HRESULT STDMETHODCALLTYPE put_Handled(BOOL v) override {
        handled = v;
        return S_OK;
    }
};

struct Response final : Object<StubICoreWebView2WebResourceResponse, &IID_ICoreWebView2WebResourceResponse> {
    // Holds a reference taken in CreateWebResourceResponse and given back by the destructor.
    IStream* content = nullptr;
    int status = 0;
    std::string headers;
    ~Response() override {
        if (content != nullptr) content->Release();
    }
};

struct Request final : Object<StubICoreWebView2WebResourceRequest, &IID_ICoreWebView2WebResourceRequest> {
    std::string uri;
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* out) override { return give_text(uri, out); }
};

struct ResourceArgs final
    : Object<StubICoreWebView2WebResourceRequestedEventArgs, &IID_ICoreWebView2WebResourceRequestedEventArgs> {
    // Created together with the arguments and owned by them. A handler that keeps the request
    // longer has its own reference from get_Request.
    Request* request = new Request;
    Response* response = nullptr;
    ~ResourceArgs() override {
        request->Release();
        if (response != nullptr) response->Release();
    }
    HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** out) override {
        return hand_out<ICoreWebView2WebResourceRequest>(request, out);
    }
    HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* r) override {
        // Added before the old response is released, so that setting the same response twice does
        // not destroy it in between.
        if (r != nullptr) r->AddRef();
        if (response != nullptr) response->Release();
        // The cast is unchecked and relies on the response having been made by
        // Environment::CreateWebResourceResponse.
        response = static_cast<Response*>(r);
        return S_OK;
    }
};

// An event's handlers, in the order they were added.
template <class Handler>
struct Event {
    std::vector<Handler*> handlers;
    HRESULT add(Handler* h, EventRegistrationToken* token) {
        if (h == nullptr) return E_INVALIDARG;
        h->AddRef();
        handlers.push_back(h);
        // Tokens count from 1: the first handler gets 1, the second 2.
        if (token != nullptr) token->value = static_cast<INT64>(handlers.size());
        return S_OK;
    }
    template <class Args>
    void fire(ICoreWebView2* sender, Args* args) {
        // Handlers run at once, one after another, on the same argument object. A later handler
        // can overrule an earlier one's put_Cancel or put_Handled, and the final answer can be
        // read as soon as fire returns.
        for (Handler* h : handlers) h->Invoke(sender, args);
    }
};

struct Environment;

struct View final : Object<StubICoreWebView2, &IID_ICoreWebView2> {
    Settings* settings = new Settings;
    Event<ICoreWebView2WebMessageReceivedEventHandler> messages;
    Event<ICoreWebView2NavigationStartingEventHandler> navigations;
    Event<ICoreWebView2NewWindowRequestedEventHandler> new_windows;
    Event<ICoreWebView2WebResourceRequestedEventHandler> resources;
    // Changes only when a navigation is allowed; a cancelled one leaves the old address.
    std::string source = "about:blank";

    HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** out) override {
        return hand_out<ICoreWebView2Settings>(settings, out);
    }
    HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* out) override { return give_text(source, out); }
    HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
        LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler*) override {
        const std::string text = utf8(script);
        // Without a line break find gives npos and substr takes the whole script. The script is
        // not run, and the completion handler is not called.
        record("script " + text.substr(0, text.find('\n')));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT) override {
        // The filter is logged but not applied: request() fires the handlers for any address.
        record("filter " + utf8(uri));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE add_WebResourceRequested(ICoreWebView2WebResourceRequestedEventHandler* h,
                                                       EventRegistrationToken* t) override {
        return resources.add(h, t);
    }
    HRESULT STDMETHODCALLTYPE add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler* h,
                                                     EventRegistrationToken* t) override {
        return navigations.add(h, t);
    }
    HRESULT STDMETHODCALLTYPE add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler* h,
                                                     EventRegistrationToken* t) override {
        return new_windows.add(h, t);
    }
    HRESULT STDMETHODCALLTYPE add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler* h,
                                                     EventRegistrationToken* t) override {
        return messages.add(h, t);
    }
    HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR json) override {
        record("posted " + utf8(json));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override {
        record("navigate " + utf8(uri));
        // The file is requested only if no handler cancelled, so the log reads navigate,
        // navigation, served, or stops after "cancelled". The handlers have all run before
        // Navigate returns.
        if (navigate(utf8(uri))) request(utf8(uri));
        return S_OK;
    }

    // What the view does for a navigation: asks, then goes or not.
    bool navigate(const std::string& uri) {
        auto* args = new NavigationArgs;
        args->uri = uri;
        navigations.fire(this, args);
        // Read before Release, which may delete the arguments.
        const bool go = !args->cancel;
        args->Release();
        record("navigation " + uri + (go ? " allowed" : " cancelled"));
        if (go) source = uri;
        return go;
    }
    void new_window(const std::string& uri) {
        auto* args = new NewWindowArgs;
        args->uri = uri;
        new_windows.fire(this, args);
        // No window is opened in either case; the log only tells whether the program took the
        // request over.
        record("newwindow " + uri + (args->handled ? " handled" : " unhandled"));
        args->Release();
    }
    // The sender's address comes from the command and not from the view's source, so a test can
    // check how the program treats messages from a page other than the one shown.
    void message(const std::string& from, const std::string& json) {
        auto* args = new MessageArgs;
        args->source = from;
        args->json = json;
        messages.fire(this, args);
        args->Release();
    }
    void request(const std::string& uri) {
        auto* args = new ResourceArgs;
        args->request->uri = uri;
        resources.fire(this, args);
        std::string line = "served " + uri;
        // No handler set a response; the log line then ends in "none".
        if (args->response == nullptr) {
            line += " none";
        } else {
            // Stat gives the length without moving the stream's read position, and STATFLAG_NONAME
            // avoids a name that would have to be freed.
            STATSTG stat{};
            ULONGLONG bytes = 0;
            if (args->response->content != nullptr &&
                SUCCEEDED(args->response->content->Stat(&stat, STATFLAG_NONAME))) {
                bytes = stat.cbSize.QuadPart;
            }
            std::string type = "-";
            const std::string& h = args->response->headers;
            if (const auto at = h.find("Content-Type: "); at != std::string::npos) {
                // 14 is the length of "Content-Type: ". For "Content-Type: text/html\r\n" at 0 the
                // line ends at 23, and 23 - 0 - 14 = 9 characters are taken. If no line break
                // follows, the count becomes huge and substr stops at the end of the headers. The
                // search is case-sensitive.
                type = h.substr(at + 14, h.find_first_of("\r\n", at) - at - 14);
            }
            line += " " + std::to_string(args->response->status) + " " + type + " " + std::to_string(bytes);
        }
        record(line);
        args->Release();
    }
};

// Null until a controller is made, then the newest controller's view. It holds no reference of its
// own and stays usable because Controller never gives up the one its view was created with.
View* the_view = nullptr;

struct Controller final : Object<StubICoreWebView2Controller, &IID_ICoreWebView2Controller> {
    View* view = new View;
    HWND label = nullptr;
    HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** out) override {
        return hand_out<ICoreWebView2>(view, out);
    }
    HRESULT STDMETHODCALLTYPE put_Bounds(RECT r) override {
        record("bounds " + std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
               std::to_string(r.bottom));
        if (label != nullptr) {
            // The rectangle holds edges while SetWindowPos wants a size: 10 20 110 70 becomes 100
            // by 50 at 10,20.
            SetWindowPos(label, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL v) override {
        record(std::string("visible ") + (v ? "1" : "0"));
        // SW_SHOWNA shows the label without activating it, so the focus stays where the program
        // put it.
        if (label != nullptr) ShowWindow(label, v ? SW_SHOWNA : SW_HIDE);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON) override {
        record("focus");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Close() override {
        record("closed");
        return S_OK;
    }
};

// Runs a completion handler later, from the message loop, as WebView2 does.
HWND control_window();
template <class F>
void later(F f) {
    // A message carries only integers, so the function goes on the heap and its address travels as
    // LPARAM. control_procedure runs and deletes it. Nothing happens until the thread that owns
    // the control window pumps messages.
    PostMessageW(control_window(), kRunLater, 0, reinterpret_cast<LPARAM>(new std::function<void()>(std::move(f))));
}

struct Environment final : Object<StubICoreWebView2Environment, &IID_ICoreWebView2Environment> {
    HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
        HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* done) override {
        record("controller");
        // The caller may release its handler as soon as this call returns, so the posted function
        // holds a reference until it has invoked it.
        done->AddRef();
        later([parent, done] {
            auto* controller = new Controller;
            // Set before the handler runs, so that commands find the view from the moment the
            // program has its controller.
            the_view = controller->view;
            // Something to see in a screenshot where the page would be.
            controller->label = CreateWindowExW(0, L"STATIC", L"WebView2 test double: the page would be drawn here",
                                                WS_CHILD | SS_CENTER | SS_CENTERIMAGE, 0, 0, 0, 0, parent, nullptr,
                                                nullptr, nullptr);
            done->Invoke(S_OK, controller);
            done->Release();
            // Gives up the creator's reference. The controller survives only if the handler took
            // one.
            controller->Release();
        });
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream* content, int status, LPCWSTR, LPCWSTR headers,
                                                        ICoreWebView2WebResourceResponse** out) override {
        // The reference from new passes to the caller through out, so there is no AddRef. The
        // reason phrase is ignored, since the log shows only the status number.
        auto* response = new Response;
        if (content != nullptr) {
            content->AddRef();
            response->content = content;
        }
        response->status = status;
        response->headers = utf8(headers);
        *out = response;
        return S_OK;
    }
};

void run_command(const std::string& text) {
    // Commands that arrive before the controller exists are dropped without a log line.
    if (the_view == nullptr) return;
    const auto first = text.find('\n');
    const std::string verb = text.substr(0, first);
    // Only the first line break separates the verb, and for "message" the next one separates the
    // source. Later line breaks stay part of the JSON. Unknown verbs do nothing.
    const std::string rest = first == std::string::npos ? "" : text.substr(first + 1);
    if (verb == "message") {
        const auto second = rest.find('\n');
        the_view->message(rest.substr(0, second), second == std::string::npos ? "" : rest.substr(second + 1));
    } else if (verb == "navigate") {
        // The same path as View::Navigate but without its "navigate" line, so the log tells the
        // page's navigations from the program's.
        if (the_view->navigate(rest)) the_view->request(rest);
    } else if (verb == "newwindow") {
        the_view->new_window(rest);
    } else if (verb == "request") {
        // Asks for a file without any navigation event, as a page does for its scripts and images.
        the_view->request(rest);
    }
}

LRESULT CALLBACK control_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == kRunLater) {
        // NOLINTNEXTLINE(performance-no-int-to-ptr): the pointer later() posted
        auto* f = reinterpret_cast<std::function<void()>*>(lparam);
        (*f)();
        // Each posted function runs once, and this is the only place that frees it.
        delete f;
        return 0;
    }
    if (message == WM_COPYDATA) {
        // NOLINTNEXTLINE(performance-no-int-to-ptr): Win32 passes the record as an integer
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
        // The sender's buffer is valid only during this message, so the text is copied. cbData
        // sets the length; no final zero is needed, and one that is counted would become part of
        // the text. WM_COPYDATA is sent and not posted, so the log lines are written by the time
        // the sender's call returns.
        run_command(std::string(static_cast<const char*>(data->lpData), data->cbData));
        return TRUE;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

// The class is registered and the window created once, on the first call, and the window belongs
// to the thread making that call. Under HWND_MESSAGE it is never shown and gets no broadcasts; a
// test finds it by class name with FindWindowExW, giving HWND_MESSAGE as the parent.
HWND control_window() {
    static const HWND window = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = control_procedure;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kControlClass;
        RegisterClassW(&wc);
        return CreateWindowExW(0, kControlClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    }();
    return window;
}

}  // namespace
}  // namespace strikeloom::webview2_double

// Exported by fake_webview2.def, under the name WebView2.h declares.
extern "C" HRESULT STDAPICALLTYPE
CreateCoreWebView2EnvironmentWithOptions(PCWSTR, PCWSTR user_data_folder, ICoreWebView2EnvironmentOptions*,
                                         ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done) {
    using namespace strikeloom::webview2_double;
    if (done == nullptr) return E_POINTER;
    record("environment " + utf8(user_data_folder));
    done->AddRef();
    // S_OK goes back before the handler has run, so the program must be pumping messages to get
    // its environment. The reference taken above keeps the handler alive until then.
    later([done] {
        auto* environment = new Environment;
        done->Invoke(S_OK, environment);
        done->Release();
        // As with the controller, the environment stays only if the handler took a reference.
        environment->Release();
    });
    return S_OK;
}
