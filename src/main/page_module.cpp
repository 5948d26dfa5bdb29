#include "main/page_module.h"

#include <gmodule.h>

#include <memory>
#include <thread>
#include <utility>

#include "app/shell/glib_ptr.h"

namespace strikeloom::app {
namespace {

constexpr const char* kModuleName = "libstrikeloom-page.so";

struct MainLoopUnref {
    void operator()(GMainLoop* loop) const noexcept { g_main_loop_unref(loop); }
};

struct Loading {
    std::unique_ptr<GMainLoop, MainLoopUnref> loop{g_main_loop_new(nullptr, FALSE)};
    GModule* module = nullptr;
    std::string error;
    bool closed = false;
};

gboolean on_loaded(gpointer loading) {
    g_main_loop_quit(static_cast<Loading*>(loading)->loop.get());
    return G_SOURCE_REMOVE;
}

gboolean on_close_while_loading(GtkWidget* window, GdkEvent*, gpointer loading) {
    static_cast<Loading*>(loading)->closed = true;
    gtk_widget_hide(window);
    return TRUE;  // gone from the screen now; the program ends once the load is over
}

}  // namespace

std::string page_module_folder() {
    GCharPtr exe(g_file_read_link("/proc/self/exe", nullptr));
    if (!exe) return {};
    GCharPtr dir(g_path_get_dirname(exe.get()));
    GCharPtr folder(g_build_filename(dir.get(), STRIKELOOM_PAGE_MODULE_DIR, nullptr));
    return folder.get();
}

PageModule load_page_module(GtkWindow* window, const std::string& folder) {
    Loading loading;
    GCharPtr path(g_build_filename(folder.c_str(), kModuleName, nullptr));
    const gulong close_handler = g_signal_connect(window, "delete-event", G_CALLBACK(on_close_while_loading), &loading);

    std::thread loader([&loading, file = std::string(path.get())] {
        // Through GModule, whose lock GTK takes around its own dlopen and
        // dlsym calls on the main thread: taken here before the loader's
        // own, the two threads always take them in one order. (A plain
        // dlopen here deadlocks with GTK: a library's constructor opens a
        // module of its own while the main thread waits in dlsym.) Symbols
        // are bound at their first call, as for a linked program.
        loading.module =
            g_module_open(file.c_str(), static_cast<GModuleFlags>(G_MODULE_BIND_LOCAL | G_MODULE_BIND_LAZY));
        if (!loading.module) loading.error = g_module_error();
        g_idle_add(on_loaded, &loading);
    });
    g_main_loop_run(loading.loop.get());
    loader.join();
    g_signal_handler_disconnect(window, close_handler);

    PageModule module;
    module.closed = loading.closed;
    if (!loading.module) {
        module.error = loading.error;
        return module;
    }
    // The module stays loaded for the life of the process.
    gpointer entry = nullptr;
    if (g_module_symbol(loading.module, kPageEntryName, &entry))
        module.entry = reinterpret_cast<StrikeloomPageEntry>(entry);
    if (!module.entry) module.error = std::string(path.get()) + " has no " + kPageEntryName;
    return module;
}

}  // namespace strikeloom::app
