/*
 * Starts the program in a fixed order and then runs its message loop. A second start hands over to
 * the running window and leaves before anything else is set up. Otherwise COM, the input backend,
 * the engine and the hotkey watcher come first, then the window, the web view and the router.
 * Those last three reach one another through callbacks that capture local variables by reference,
 * so the locals must stay alive while messages are handled. Early failures return 1, while a run
 * that reaches the loop ends in ExitProcess.
 */
#include "app/win32/windows_app.h"

#include <objbase.h>
#include <shellapi.h>
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <tuple>

#include "app/storage/settings_file.h"
#include "app/win32/data_folder.h"
#include "app/win32/main_window.h"
#include "app/win32/page_messages.h"
#include "app/win32/page_router.h"
#include "app/win32/single_instance.h"
#include "app/win32/web_host.h"
#include "app/win32/webview2_loader.h"
#include "app/win32/wide_text.h"
#include "commands/commands.h"
#include "engine/engine.h"
#include "hotkey/hotkey_watcher.h"
#include "platform/backends.h"

namespace strikeloom::app {
namespace {

// What the page is told of: a run started or ended, a new message, and any
// change of an idle engine's status; not a running one's figures.
class StatusLook {
public:
    // The first call records the present status, so that later calls report only what differs from
    // it.
    explicit StatusLook(std::shared_ptr<Engine> engine) : engine_(std::move(engine)) { changed(); }
    // Count and actual rate are taken as zero during a run, so a count going from 10 to 11
    // compares equal and gives false. When the run ends, the running flag flips and the final
    // figures are compared again. A true result also stores the new state, so each change is
    // reported once, to whichever callback asks first.
    bool changed() {
        const Status s = engine_->status();
        auto now =
            std::make_tuple(s.running, s.message, s.running ? 0 : s.count, s.running ? 0.0 : s.actualCps, s.targetCps);
        if (now == last_) return false;
        last_ = std::move(now);
        return true;
    }

private:
    std::shared_ptr<Engine> engine_;
    std::tuple<bool, std::string, std::uint64_t, double, double> last_;
};

// ShellExecuteW opens whatever has a registered handler, so this relies on WebHost passing only
// addresses that is_browser_link() accepted.
void open_in_browser(const std::string& uri) {
    const std::wstring address = to_wide(uri);
    ShellExecuteW(nullptr, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace

int run_windows_app(const WindowsAppOptions& options) {
    const InstanceMutex instance;
    if (!instance.first()) return send_to_running_window(kPresentAction, stderr);
    // WebView2 lives on a single-threaded apartment.
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        std::fprintf(stderr, "strikeloom: COM cannot start\n");
        return 1;
    }
    // Has to come before the first window is made, because a window takes its DPI awareness when
    // it is created.
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);

    BackendChoice backend = open_backend("");
    if (!backend.platform) {
        std::fprintf(stderr, "strikeloom: no input backend can run here: %s\n", backend.error.c_str());
        return 1;
    }
    const std::shared_ptr<Engine> engine = Engine::create(backend.platform);
    if (!HotkeyWatcher::launch(engine)) {
        std::fprintf(stderr, "strikeloom: the hotkey watcher thread could not be started\n");
        return 1;
    }
    const std::filesystem::path folder = data_folder();
    // Both window.txt and the WebView2 folder are placed under this path, so an empty one ends the
    // start here.
    if (folder.empty()) {
        std::fprintf(stderr, "strikeloom: the local application data folder is not known\n");
        return 1;
    }

    // Read before the view makes its folder beside it.
    SettingsFile settings(SettingsFile::default_folder());
    // Declared before the window because its callbacks refer to them. They stay null until after
    // window.create(), so the callbacks test them first. On an early return the window is
    // destroyed before they are.
    std::unique_ptr<WebHost> web;
    std::unique_ptr<PageRouter> router;
    UINT exit_code = 0;  // 1 once the view could not be made
    StatusLook look(engine);
    MainWindow window(folder / L"window.txt", {.release =
                                                   [platform = backend.platform, &router] {
                                                       platform->release_held_input();
                                                       // The page's last saves reach the disk.
                                                       if (router) router->flush(true);
                                                   },
                                               .action =
                                                   [engine, &web, &look](std::string_view action) {
                                                       // Runs an action from the window through the same
                                                       // engine, then tells the page only if the status it
                                                       // is shown has changed.
                                                       run_command(engine, action, "{}");
                                                       if (look.changed() && web) web->post(status_changed_message());
                                                   },
                                               .placed =
                                                   [&web](const RECT& page) {
                                                       if (web) web->place(page);
                                                   },
                                               .look =
                                                   [&web, &look, &router](bool) {
                                                       if (look.changed() && web) web->post(status_changed_message());
                                                       if (router) router->flush(false);
                                                   }});
    if (!window.create(L"Strikeloom")) {
        std::fprintf(stderr, "strikeloom: the window cannot be made\n");
        return 1;
    }
    web = std::make_unique<WebHost>(
        window.handle(), options.page, options.scripts,
        WebHostEvents{.message =
                          [&router](const std::string& json, bool own_origin) {
                              if (own_origin) {
                                  // Used without a null test: messages can come only after
                                  // web->start(), and the router exists by then.
                                  router->handle(json);
                              } else {
                                  router->refuse(json, "refused: only the program's own page may send messages");
                              }
                          },
                      .failed =
                          [&window, &exit_code](const std::string& why) {
                              exit_code = 1;
                              std::fprintf(stderr, "strikeloom: %s\n", why.c_str());
                              const std::wstring text = to_wide("Strikeloom cannot show its window: " + why);
                              MessageBoxW(window.handle(), text.c_str(), L"Strikeloom", MB_ICONERROR | MB_OK);
                              // Posted, not sent, so the window closes from the message loop after
                              // this callback has returned. This also works when start() fails at
                              // once, before the loop is running.
                              PostMessageW(window.handle(), WM_CLOSE, 0, 0);
                          },
                      .open_link = open_in_browser});
    // The router keeps using the window and the settings object, which live in this function until
    // the process ends.
    router = std::make_unique<PageRouter>(engine, window, &settings, [&web](const std::string& json) {
        if (web) web->post(json);
    });
    // The page's place, now that there is a view to put there.
    SendMessageW(window.handle(), WM_SIZE, SIZE_RESTORED, 0);
    // Comes last because it can call failed before returning, and its later events need the
    // router.
    web->start(load_webview2_loader(), (folder / L"WebView2").wstring(), options.start_path);

    MSG message;
    // GetMessageW returns 0 for WM_QUIT and -1 for an error; both end the loop.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // Repeats the window's release callback, so input still held when the loop ends is let go
    // before the process exits.
    backend.platform->release_held_input();
    // The hotkey watcher and a click worker may still run on their detached
    // threads: they end with the process, without static destructors.
    std::fflush(nullptr);
    // Does not return, so the destructors of the window, view and router do not run here; the
    // page's last saves depend on the flush in the release callback.
    ExitProcess(exit_code);
}

}  // namespace strikeloom::app
