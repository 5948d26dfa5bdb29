// The XDG base-directory variables name absolute paths only: a relative
// one (XDG_DATA_HOME=data, say) would put the program's files wherever it
// happens to be started. Such a path is invalid and ignored, as if the
// variable were not set, for the program and for all it loads and starts
// (GLib, GTK, WebKit and its processes, D-Bus).
#pragma once

namespace strikeloom::app {

// Unsets each of XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_STATE_HOME,
// XDG_CACHE_HOME and XDG_RUNTIME_DIR that holds a relative path, and leaves
// the relative entries out of XDG_DATA_DIRS and XDG_CONFIG_DIRS. Runs at
// the start of the process, before any thread reads the environment.
void ignore_relative_xdg_folders();

}  // namespace strikeloom::app
