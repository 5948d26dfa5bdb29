#include "app/exit/storage_flush.h"

#include "app/exit/bounded_loop.h"

namespace strikeloom::app {

void flush_storage(WebKitWebView* view, guint timeout_ms) {
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    WebKitWebsiteDataManager* data = webkit_web_context_get_website_data_manager(webkit_web_view_get_context(view));
    // A request to the storage service is answered after the writes it
    // received before it.
    g_main_loop_ref(loop);
    webkit_website_data_manager_fetch(
        data, WEBKIT_WEBSITE_DATA_LOCAL_STORAGE, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer l) {
            GList* found =
                webkit_website_data_manager_fetch_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, nullptr);
            g_list_free_full(found, reinterpret_cast<GDestroyNotify>(webkit_website_data_unref));
            g_main_loop_quit(static_cast<GMainLoop*>(l));
            g_main_loop_unref(static_cast<GMainLoop*>(l));
        },
        loop);
    run_loop_for(loop, timeout_ms);
    g_main_loop_unref(loop);
}

}  // namespace strikeloom::app
