/*
 * Checks that an address is a web link and hands it to the desktop's default handler without
 * waiting. The result arrives later in a callback, which logs a failure.
 */
#include "app/view/link_opener.h"

#include <gio/gio.h>

#include <string>

#include "app/shell/glib_ptr.h"
#include "app/view/origin.h"

namespace strikeloom::app {

bool open_link(GtkWindow* parent, std::string_view uri) {
    if (!is_web_link(uri)) {
        g_message("refused to open %.*s: only http and https addresses are opened", static_cast<int>(uri.size()),
                  uri.data());
        return false;
    }
    // The view need not end in a NUL, which GIO's call needs.
    const std::string address(uri);
    GdkDisplay* display = parent ? gtk_widget_get_display(GTK_WIDGET(parent)) : gdk_display_get_default();
    const auto launch = adopt(G_APP_LAUNCH_CONTEXT(gdk_display_get_app_launch_context(display)));
    g_app_info_launch_default_for_uri_async(
        address.c_str(), launch.get(), nullptr,
        [](GObject*, GAsyncResult* result, gpointer data) {
            // The callback runs after open_link() has returned, so it gets its own copy of the
            // address and frees it here.
            GCharPtr uri_copy(static_cast<gchar*>(data));
            GError* raw = nullptr;
            if (!g_app_info_launch_default_for_uri_finish(result, &raw)) {
                GErrorPtr error(raw);
                g_message("could not open %s: %s", uri_copy.get(), error->message);
            }
        },
        g_strdup(address.c_str()));
    return true;
}

}  // namespace strikeloom::app
