#include "app/exit/page_watch.h"

#include <cstdio>
#include <string>

#include "app/exit/exit_path.h"

namespace strikeloom::app {
namespace {

// A page that takes its process down every time it loads is not loaded for
// ever: after this many new starts the program gives up.
constexpr int kMaxReloads = 3;

struct Watch : PageWatch {
    explicit Watch(ExitPath& e) : exit(e) {}
    ExitPath& exit;
    bool loaded = false;
    int reloads = 0;
};

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    if (event == WEBKIT_LOAD_FINISHED) static_cast<Watch*>(data)->loaded = true;
}

void on_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
    auto* watch = static_cast<Watch*>(data);
    // The program ended it itself, while the window is hidden: the page is
    // loaded again when the window shows, by a process with the system's
    // drivers (app.cpp).
    if (watch->ending) {
        watch->ending = false;
        watch->gl_free = false;
        return;
    }
    const char* why = reason == WEBKIT_WEB_PROCESS_CRASHED                 ? "crashed"
                      : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "ran out of memory"
                                                                           : "was ended";
    if (watch->gl_free) {
        // The next process starts with the drivers this one went without:
        // should it have needed them, the page shows all the same.
        watch->gl_free = false;
        std::fprintf(stderr, "strikeloom: the web view's process %s; starting it again with the GL driver\n", why);
        const gchar* uri = webkit_web_view_get_uri(view);
        if (uri) {
            webkit_web_view_load_uri(view, std::string(uri).c_str());
        } else {
            webkit_web_view_reload(view);
        }
        return;
    }
    if (!watch->loaded || watch->reloads >= kMaxReloads) {
        std::fprintf(stderr, "strikeloom: the web view could not show the page: its process %s\n", why);
        watch->exit.leave(1);
        return;
    }
    ++watch->reloads;
    std::fprintf(stderr, "strikeloom: the web view's process %s; loading the page again\n", why);
    webkit_web_view_reload(view);
}

}  // namespace

PageWatch& watch_page(WebKitWebView* view, ExitPath& exit, bool gl_free) {
    auto* watch = new Watch(exit);
    watch->gl_free = gl_free;
    g_signal_connect_data(
        view, "load-changed", G_CALLBACK(on_load_changed), watch,
        [](gpointer data, GClosure*) { delete static_cast<Watch*>(data); }, GConnectFlags(0));
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_terminated), watch);
    return *watch;
}

void end_page_process(WebKitWebView* view, PageWatch& watch) {
    watch.ending = true;
    webkit_web_view_terminate_web_process(view);
}

}  // namespace strikeloom::app
