/*
 * Cleans the process environment in place: a single-path variable is dropped when relative, a list
 * variable is rebuilt from its absolute entries.
 */
#include "app/shell/xdg_folders.h"

#include <glib.h>

#include <sstream>
#include <string>

namespace strikeloom::app {

void ignore_relative_xdg_folders() {
    for (const char* name :
         {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const char* value = g_getenv(name);
        if (value && !g_path_is_absolute(value)) g_unsetenv(name);
    }
    for (const char* name : {"XDG_DATA_DIRS", "XDG_CONFIG_DIRS"}) {
        const char* value = g_getenv(name);
        if (!value) continue;
        std::istringstream entries{std::string(value)};
        std::string absolute;
        for (std::string entry; std::getline(entries, entry, ':');) {
            // An empty entry is not absolute either, so "data::/usr/share" becomes "/usr/share".
            if (!g_path_is_absolute(entry.c_str())) continue;
            if (!absolute.empty()) absolute += ':';
            absolute += entry;
        }
        if (absolute == value) continue;
        // With no entry left the variable goes away, so that readers fall back to their defaults
        // as for one never set.
        if (absolute.empty()) {
            g_unsetenv(name);
        } else {
            g_setenv(name, absolute.c_str(), TRUE);
        }
    }
}

}  // namespace strikeloom::app
