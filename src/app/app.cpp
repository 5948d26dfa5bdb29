#include "app/app.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/bridge/command_channel.h"
#include "app/bridge/pending_reply.h"
#include "app/bridge/status_watch.h"
#include "app/bridge/window_channel.h"
#include "app/exit/exit_path.h"
#include "app/exit/page_watch.h"
#include "app/exit/storage_flush.h"
#include "app/exit/x_window_exits.h"
#include "app/panel/panel.h"
#include "app/panel/panel_choice.h"
#include "app/shell/main_window.h"
#include "app/shell/shell.h"
#include "app/shell/shell_files.h"
#include "app/shell/window_memory.h"
#include "app/storage/settings_file.h"
#include "app/storage/storage_channel.h"
#include "app/view/gl_free_start.h"
#include "app/view/navigation_guard.h"
#include "app/view/origin.h"
#include "app/view/page_rest.h"
#include "app/view/side_buttons.h"
#include "app/view/web_view.h"
#include "app/window/window_ops.h"
#include "commands/commands.h"
#include "engine/engine.h"
#include "engine/messages.h"
#include "hotkey/hotkey_watcher.h"
#include "platform/backends.h"
#include "platform/lock/lock_watch.h"

namespace strikeloom::app {
namespace {

constexpr guint kStorageFlushMs = 1000;

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer exit) {
    static_cast<ExitPath*>(exit)->close_window();
    return TRUE;  // the process ends and the window goes with it, or it was hidden
}

}  // namespace

int run_page(Shell& shell, const AppOptions& options) {
    GtkWindow* window = shell.window;
    WindowMemory& memory = *shell.memory;

    // The engine, and with it the hotkey watcher, exists before the page.
    BackendChoice backend = open_backend("");
    if (!backend.platform) {
        std::fprintf(stderr, "strikeloom: no input backend can run here: %s\n", backend.error.c_str());
        return 1;
    }
    g_debug("using the %s backend", backend.name.c_str());
    const std::shared_ptr<Engine> engine = Engine::create(backend.platform);
    if (!HotkeyWatcher::launch(engine)) {
        std::fprintf(stderr, "strikeloom: the hotkey watcher thread could not be started\n");
        return 1;
    }
    ExitPath exit(backend.platform);
    exit.watch_signals();
    // Read before the web view makes the data folder.
    SettingsFile settings(SettingsFile::default_folder());
    SettingsKeeper settings_keeper(settings);

    GtkWidget* view_widget = create_web_view(options.page, shell_files(), shell.gl_off_by_us);
    WebKitWebView* view = WEBKIT_WEB_VIEW(view_widget);
    if (options.prepare_view) options.prepare_view(view);

    // A picked point is measured as the backend measures a run's points.
    WindowOps ops(window, view_widget, exit, memory, [platform = backend.platform]() -> std::optional<PickedPoint> {
        const std::optional<ScreenPoint> corner = platform->input().primary_corner();
        if (!corner) return std::nullopt;
        return PickedPoint{corner->x, corner->y};
    });
    if (shell.opened_grown) ops.opened_grown();
    guard_navigation(view, window);
    forward_side_buttons(view);
    open_command_channel(view, engine);
    open_window_channel(view, ops);
    open_storage_channel(view, settings_keeper);
    g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), &exit);
    watch_x_window_exits(window, exit);

    // Before the status watch: as the window shows again, the page is
    // loaded again before the watch tells it anything.
    PageWatch* page_watch = nullptr;
    const auto load_page = [&] {
        // The web process starts as the page loads. Only the first goes
        // without a GL driver: that takes changing the environment, which
        // is safe only before the engine's threads read it (a run's end
        // opens X connections, and XOpenDisplay reads DISPLAY); a page
        // loaded again after its rest starts with the system's drivers.
        const GlFreeStart gl_free(options.egl_none_manifest, shell.gl_off_by_us && !page_watch);
        if (!page_watch) page_watch = &watch_page(view, exit, gl_free.active());
        webkit_web_view_load_uri(view, page_uri(options.start_path).c_str());
    };
    const PageRest rest(window, view,
                        {.waiting = [] { return PendingReply::waiting() > 0; },
                         .keep_saves = [&settings_keeper] { settings_keeper.flush(); },
                         .end = [&] { end_page_process(view, *page_watch); },
                         .load = load_page});

    StatusWatch status_watch(window, view, engine);
    const auto act = [engine, &status_watch](const std::string& action) {
        run_command(engine, action, "{}");
        status_watch.check();
    };
    shell.instance.serve([window] { gtk_window_present(window); }, act);

    // The panel's status icon; with the page's choice, closing the window
    // hides it while a panel shows the icon.
    const Panel panel(shell_files(),
                      {.toggle = [act] { act("toggle"); },
                       .show = [window] { gtk_window_present(window); },
                       .quit = [&exit] { exit.leave(0); },
                       // A window hidden to the panel comes back when the panel goes.
                       .gone =
                           [window] {
                               if (!gtk_widget_get_visible(GTK_WIDGET(window))) gtk_window_present(window);
                           }},
                      [engine] { return panel_face(engine->status()); });
    exit.on_close([&panel, &settings, window] {
        if (!panel.shown() || !keeps_running_in_panel(settings.record(kRecordKeys[1]))) return false;
        gtk_widget_hide(GTK_WIDGET(window));
        return true;
    });

    load_page();
    // While the screen is locked runs stop and the hotkey does nothing. Its
    // thread starts once the web view's set-up has done changing the
    // environment, which a thread reading it meanwhile could crash on.
    std::unique_ptr<lock::LockWatch> lock;
    if (const auto sources = lock::lock_sources(*backend.platform)) {
        lock = lock::LockWatch::start(*sources, [engine](lock::SessionHold hold) {
            std::optional<std::string> reason = messages::held_by(hold);
            if (reason) {
                g_debug("%s: runs stay stopped and the hotkey does nothing", reason->c_str());
            } else {
                g_debug("the session is back: runs and the hotkey work again");
            }
            engine->hold(std::move(reason));
        });
    }
    set_main_content(window, view_widget);
    gtk_widget_grab_focus(view_widget);

    gtk_main();
    memory.save();
    // Gone from the screen at once; the page's last writes still reach the
    // disk before the process ends.
    gtk_widget_hide(GTK_WIDGET(window));
    if (rest.resting()) {
        // The page's process is gone, and its saves were written as it went.
        settings_keeper.flush();
    } else {
        keep_last_settings(view, settings_keeper, kStorageFlushMs);
        flush_storage(view, kStorageFlushMs);
    }
    end_process(exit.code());
}

int run(const AppOptions& options) {
    Shell shell;
    switch (open_shell(shell)) {
    case ShellStart::Shown:
        return run_page(shell, options);
    case ShellStart::NoDisplay:
        return 1;
    case ShellStart::AlreadyRunning:
        return 0;
    case ShellStart::RunsElsewhere:
        return 1;
    }
    return 1;
}

}  // namespace strikeloom::app
