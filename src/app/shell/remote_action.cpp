#include "app/shell/remote_action.h"

#include <gio/gio.h>

#include <string>

#include "app/app_identity.h"
#include "app/shell/glib_ptr.h"
#include "app/shell/instance_lock.h"

namespace strikeloom::app {

int send_to_running_instance(const char* action, std::FILE* err) {
    // A launcher never becomes the running program itself: its registration
    // fails when none runs, so no window ever opens from here.
    const auto app = adopt(g_application_new(kApplicationId, G_APPLICATION_IS_LAUNCHER));
    GError* raw = nullptr;
    const bool registered = g_application_register(app.get(), nullptr, &raw);
    const GErrorPtr error(raw);
    if (!registered) {
        // The bus answers that no one owns the name: nothing runs. Any other
        // failure is said in the bus's words, without its error's name.
        if (error && (g_error_matches(error.get(), G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
                      g_error_matches(error.get(), G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER))) {
            std::fprintf(err, "strikeloom: Strikeloom is not running in this session\n");
        } else {
            if (error) g_dbus_error_strip_remote_error(error.get());
            std::fprintf(err, "strikeloom: the running Strikeloom cannot be reached: %s\n",
                         error ? error->message : "no reason given");
        }
        return 1;
    }
    if (!g_application_get_is_remote(app.get())) {
        // No bus: the display's lock file still tells whether one runs.
        for (const std::string& path : instance_lock_paths_from_environment()) {
            const auto holder = instance_lock_holder(path);
            if (!holder) continue;
            const std::string who = *holder > 0 ? " as process " + std::to_string(*holder) : "";
            std::fprintf(err,
                         "strikeloom: Strikeloom runs on this display%s, but there is no session bus to reach it "
                         "through: use its hotkey or its window\n",
                         who.c_str());
            return 1;
        }
        std::fprintf(err, "strikeloom: no session bus, so no running Strikeloom can be reached\n");
        return 1;
    }
    if (!g_action_group_has_action(G_ACTION_GROUP(app.get()), action)) {
        std::fprintf(err, "strikeloom: the running Strikeloom does not offer --%s\n", action);
        return 1;
    }
    g_action_group_activate_action(G_ACTION_GROUP(app.get()), action, nullptr);
    // The action is sent without waiting for an answer; it must leave before
    // the process does.
    g_dbus_connection_flush_sync(g_application_get_dbus_connection(app.get()), nullptr, nullptr);
    return 0;
}

}  // namespace strikeloom::app
