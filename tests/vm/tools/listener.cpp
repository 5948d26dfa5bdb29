// A native GTK 3 window that records the input it receives, for scripts in
// the test VM.
//
//   vm-listener EVENTS_FILE [TITLE [fullscreen]]
//
// Appends one line per event to EVENTS_FILE, each ending in its receipt time
// (microseconds of the monotonic clock), and shows the counts in the window:
//   ready backend=wayland t=...   once the first frame is drawn
//   focus-in t=...                focus-out t=...
//   button-press 1 t=...          button-release 1 t=...
//   key-press a t=...             key-release a t=...
// GDK chooses the backend as usual (GDK_BACKEND=wayland forces it); "ready"
// names the one it chose. With "fullscreen" the window covers the monitor,
// so that it is under the pointer wherever that is. SIGTERM and SIGINT
// close the window.
#include <glib-unix.h>
#include <gtk/gtk.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

struct Listener {
    std::unique_ptr<std::FILE, FileCloser> log;
    GtkWidget* label = nullptr;
    bool ready = false;
    long presses = 0;
    long keys = 0;
};

void record(Listener& listener, const std::string& what) {
    std::fprintf(listener.log.get(), "%s t=%lld\n", what.c_str(), static_cast<long long>(g_get_monotonic_time()));
    std::fflush(listener.log.get());
}

void show_counts(Listener& listener) {
    const std::string text = "clicks " + std::to_string(listener.presses) + "   keys " + std::to_string(listener.keys);
    gtk_label_set_text(GTK_LABEL(listener.label), text.c_str());
}

gboolean on_draw(GtkWidget*, cairo_t*, gpointer data) {
    auto& listener = *static_cast<Listener*>(data);
    if (!listener.ready) {
        listener.ready = true;
        const char* type = G_OBJECT_TYPE_NAME(gdk_display_get_default());
        const char* backend = std::strstr(type, "Wayland") != nullptr ? "wayland"
                              : std::strstr(type, "X11") != nullptr   ? "x11"
                                                                      : type;
        record(listener, std::string("ready backend=") + backend);
    }
    return FALSE;
}

gboolean on_button(GtkWidget*, GdkEventButton* event, gpointer data) {
    auto& listener = *static_cast<Listener*>(data);
    // GTK adds its own double- and triple-press events after the real ones.
    if (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE) return TRUE;
    const bool press = event->type == GDK_BUTTON_PRESS;
    record(listener, std::string(press ? "button-press " : "button-release ") + std::to_string(event->button));
    if (press) {
        ++listener.presses;
        show_counts(listener);
    }
    return TRUE;
}

gboolean on_key(GtkWidget*, GdkEventKey* event, gpointer data) {
    auto& listener = *static_cast<Listener*>(data);
    const bool press = event->type == GDK_KEY_PRESS;
    const char* name = gdk_keyval_name(event->keyval);
    record(listener, std::string(press ? "key-press " : "key-release ") +
                         (name != nullptr ? name : std::to_string(event->keyval)));
    if (press) {
        ++listener.keys;
        show_counts(listener);
    }
    return TRUE;
}

gboolean on_focus(GtkWidget*, GdkEventFocus* event, gpointer data) {
    record(*static_cast<Listener*>(data), event->in ? "focus-in" : "focus-out");
    return FALSE;
}

gboolean on_signal(gpointer) {
    gtk_main_quit();
    return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4 || (argc == 4 && std::strcmp(argv[3], "fullscreen") != 0)) {
        std::fprintf(stderr, "usage: vm-listener EVENTS_FILE [TITLE [fullscreen]]\n");
        return 2;
    }
    g_set_prgname("vm-listener");
    gtk_init(&argc, &argv);
    Listener listener;
    listener.log.reset(std::fopen(argv[1], "a"));
    if (!listener.log) {
        std::perror(argv[1]);
        return 1;
    }

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), argc >= 3 ? argv[2] : "vm-listener");
    if (argc == 4) gtk_window_fullscreen(GTK_WINDOW(window));
    gtk_window_set_default_size(GTK_WINDOW(window), 640, 480);
    listener.label = gtk_label_new(nullptr);
    show_counts(listener);
    gtk_container_add(GTK_CONTAINER(window), listener.label);
    gtk_widget_add_events(window, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_KEY_PRESS_MASK |
                                      GDK_KEY_RELEASE_MASK | GDK_FOCUS_CHANGE_MASK);
    g_signal_connect_after(window, "draw", G_CALLBACK(on_draw), &listener);
    g_signal_connect(window, "button-press-event", G_CALLBACK(on_button), &listener);
    g_signal_connect(window, "button-release-event", G_CALLBACK(on_button), &listener);
    g_signal_connect(window, "key-press-event", G_CALLBACK(on_key), &listener);
    g_signal_connect(window, "key-release-event", G_CALLBACK(on_key), &listener);
    g_signal_connect(window, "focus-in-event", G_CALLBACK(on_focus), &listener);
    g_signal_connect(window, "focus-out-event", G_CALLBACK(on_focus), &listener);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    g_unix_signal_add(SIGTERM, on_signal, nullptr);
    g_unix_signal_add(SIGINT, on_signal, nullptr);

    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
