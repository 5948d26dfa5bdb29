#include "app/shell/shell.h"

#include <gdk/gdkx.h>

#include <cstdio>
#include <string>

#include "app/app_identity.h"
#include "app/shell/main_window.h"
#include "app/shell/scoped_env.h"
#include "app/shell/shell_files.h"

namespace strikeloom::app {
namespace {

// GTK chooses the display (a Wayland client on Wayland, X11 on X11); what
// Wayland does not let a window do (stay on top, place itself) fails through
// the page's failure path.
bool open_display(bool& gl_off_by_us) {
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
    bool opened = false;
    {
        const ScopedEnv gl_off(kGdkGlVariable, "disable");
        opened = gtk_init_check(nullptr, nullptr);
        gl_off_by_us = gl_off.ours();
    }
    if (!opened) return false;
    gdk_set_program_class(std::string(kProductName).c_str());  // WM_CLASS, as the desktop entry says
    return true;
}

// For whoever times the start from outside (G_MESSAGES_DEBUG=strikeloom).
gboolean on_first_map(GtkWidget* window, GdkEvent*, gpointer) {
    g_debug("the window is mapped");
    g_signal_handlers_disconnect_by_func(window, reinterpret_cast<gpointer>(on_first_map), nullptr);
    return FALSE;
}

// Whether this process may go on: it holds the display's lock, or no lock
// can be made here. Another holder is said on stderr.
bool take_display_lock(Shell& shell, SingleInstance::Claim claim) {
    GdkDisplay* display = gdk_display_get_default();
    const std::string path =
        instance_lock_path(GDK_IS_X11_DISPLAY(display) ? "x11" : "wayland", gdk_display_get_name(display));
    switch (shell.lock.take(path)) {
    case InstanceLock::Take::Held:
        return true;
    case InstanceLock::Take::Unavailable:
        g_debug("no lock file at %s: running without one", path.c_str());
        return true;
    case InstanceLock::Take::HeldByOther:
        break;
    }
    const std::string who = shell.lock.holder() ? " as process " + std::to_string(*shell.lock.holder()) : "";
    std::fprintf(stderr, "strikeloom: Strikeloom already runs on this display%s (it holds %s)%s\n", who.c_str(),
                 path.c_str(),
                 claim == SingleInstance::Claim::Alone
                     ? "; without a session bus its window cannot be brought to the front"
                     : ", outside this session's bus");
    return false;
}

}  // namespace

ShellStart open_shell(Shell& shell) {
    if (!open_display(shell.gl_off_by_us)) {
        const char* display = g_getenv("DISPLAY");
        std::fprintf(stderr,
                     "strikeloom: cannot open the X display%s%s%s; Strikeloom needs an X11 or a Wayland session\n",
                     display ? " \"" : " (DISPLAY is not set", display ? display : ")", display ? "\"" : "");
        return ShellStart::NoDisplay;
    }

    // One program per session: a second start only presents the first
    // one's window, before it has an engine or a window of its own.
    const SingleInstance::Claim claim = shell.instance.claim();
    if (claim == SingleInstance::Claim::Remote) return ShellStart::AlreadyRunning;
    // Without a session bus (or beside a program that runs without one), the
    // display's lock file keeps it to one program.
    if (!take_display_lock(shell, claim)) return ShellStart::RunsElsewhere;

    // The window shows at once, in its own dark background, and the window
    // manager maps it while the rest is set up: the loader then draws in
    // the same colour.
    shell.window = create_main_window(shell_files());
    shell.memory.emplace(shell.window, WindowMemory::default_path());  // places the window before it shows
    GdkDisplay* display = gdk_display_get_default();
    if (!GDK_IS_X11_DISPLAY(display)) {
        // The compositor places a new window by the size it first shows
        // with: at the loader's size, growing afterwards could take it off
        // the screen. It opens at the size it grows to (within a monitor),
        // and the growth has nothing left to do.
        std::optional<GdkRectangle> area;
        GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
        if (!monitor) monitor = gdk_display_get_monitor(display, 0);
        if (monitor) {
            area.emplace();
            gdk_monitor_get_workarea(monitor, &*area);
        }
        const auto [width, height] = grown_size(shell.memory->size(), area);
        gtk_window_set_default_size(shell.window, width, height);
        shell.opened_grown = true;
    }
    g_signal_connect(shell.window, "map-event", G_CALLBACK(on_first_map), nullptr);
    gtk_widget_show_all(GTK_WIDGET(shell.window));
    gtk_window_present(shell.window);
    gdk_display_flush(gtk_widget_get_display(GTK_WIDGET(shell.window)));
    return ShellStart::Shown;
}

}  // namespace strikeloom::app
