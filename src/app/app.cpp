#include "app/app.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/app_identity.h"
#include "app/command_channel.h"
#include "app/exit_path.h"
#include "app/main_window.h"
#include "app/navigation_guard.h"
#include "app/origin.h"
#include "app/page_watch.h"
#include "app/shell_files.h"
#include "app/single_instance.h"
#include "app/status_watch.h"
#include "app/storage_flush.h"
#include "app/web_view.h"
#include "app/window_channel.h"
#include "app/window_memory.h"
#include "app/window_ops.h"
#include "app/x_window_exits.h"
#include "commands/commands.h"
#include "engine/engine.h"
#include "platform/backends.h"

namespace strikeloom::app {
namespace {

// The window shell: GTK chooses the display (a Wayland client on Wayland,
// X11 on X11); what Wayland does not let a window do (stay on top, place
// itself) fails through the page's failure path.
bool open_display() {
    g_set_prgname(kApplicationId);
    g_set_application_name(std::string(kProductName).c_str());
    // Nothing in the window draws with OpenGL (the web view renders without
    // the GPU). Left on, GDK probes the X server's GL visuals as it opens the
    // display, loading the GL driver (without a GPU, Mesa's software
    // renderer with LLVM) before the window can show; the first GTK program
    // on a display pays that in full (GDK keeps what it found on the root
    // window for the next ones, this program's web process among them). A
    // setting of the user's wins; programs started from here (a browser for
    // a link) do not inherit ours.
    const bool ours = g_getenv("GDK_GL") == nullptr;
    if (ours) g_setenv("GDK_GL", "disable", TRUE);
    const bool opened = gtk_init_check(nullptr, nullptr);
    if (ours) g_unsetenv("GDK_GL");
    if (!opened) return false;
    gdk_set_program_class(std::string(kProductName).c_str());  // WM_CLASS, as the desktop entry says
    return true;
}

constexpr guint kStorageFlushMs = 1000;

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer exit) {
    static_cast<ExitPath*>(exit)->leave(0);
    return TRUE;  // the process ends; the window goes with it
}

// For whoever times the start from outside (G_MESSAGES_DEBUG=strikeloom).
gboolean on_first_map(GtkWidget* window, GdkEvent*, gpointer) {
    g_debug("the window is mapped");
    g_signal_handlers_disconnect_by_func(window, reinterpret_cast<gpointer>(on_first_map), nullptr);
    return FALSE;
}

}  // namespace

int run(const AppOptions& options) {
    if (!open_display()) {
        const char* display = g_getenv("DISPLAY");
        std::fprintf(stderr,
                     "strikeloom: cannot open the X display%s%s%s; Strikeloom needs an X11 or a Wayland session\n",
                     display ? " \"" : " (DISPLAY is not set", display ? display : ")", display ? "\"" : "");
        return 1;
    }

    // One program per session: a second start only presents the first
    // one's window, before it has an engine or a window of its own.
    SingleInstance instance;
    if (instance.claim() == SingleInstance::Claim::Remote) return 0;

    // The window shows at once, in its own dark background, and the window
    // manager maps it while the rest is set up: the loader then draws in
    // the same colour.
    GtkWindow* window = create_main_window(shell_files());
    WindowMemory memory(window, WindowMemory::default_path());  // places the window before it shows
    g_signal_connect(window, "map-event", G_CALLBACK(on_first_map), nullptr);
    gtk_widget_show_all(GTK_WIDGET(window));
    gtk_window_present(window);
    gdk_display_flush(gtk_widget_get_display(GTK_WIDGET(window)));

    // The engine, and with it the hotkey watcher, exists before the page.
    BackendChoice backend = open_backend("");
    if (!backend.platform) {
        std::fprintf(stderr, "strikeloom: no input backend can run here: %s\n", backend.error.c_str());
        return 1;
    }
    g_debug("using the %s backend", backend.name.c_str());
    const std::shared_ptr<Engine> engine = Engine::create(backend.platform);
    if (!engine) {
        std::fprintf(stderr, "strikeloom: the hotkey watcher thread could not be started\n");
        return 1;
    }
    ExitPath exit(backend.platform);
    exit.watch_signals();

    GtkWidget* view_widget = create_web_view(options.page, shell_files());
    WebKitWebView* view = WEBKIT_WEB_VIEW(view_widget);
    if (options.prepare_view) options.prepare_view(view);

    WindowOps ops(window, view_widget, exit, memory);
    guard_navigation(view, window);
    watch_page(view, exit);
    open_command_channel(view, engine);
    open_window_channel(view, ops);
    g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), &exit);
    watch_x_window_exits(window, exit);

    StatusWatch status_watch(window, view, engine);
    instance.serve([window] { gtk_window_present(window); },
                   [engine, &status_watch](const std::string& action) {
                       run_command(engine, action, "{}");
                       status_watch.check();
                   });

    webkit_web_view_load_uri(view, page_uri(options.start_path).c_str());
    set_main_content(window, view_widget);
    gtk_widget_grab_focus(view_widget);

    gtk_main();
    memory.save();
    // Gone from the screen at once; the page's last writes still reach the
    // disk before the process ends.
    gtk_widget_hide(GTK_WIDGET(window));
    flush_storage(view, kStorageFlushMs);
    end_process(exit.code());
}

}  // namespace strikeloom::app
