#include "app/exit/exit_path.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

namespace strikeloom::app {

ExitPath::ExitPath(std::shared_ptr<Platform> platform) : platform_(std::move(platform)) {}

ExitPath::~ExitPath() {
    for (guint id : signal_sources_) {
        if (id) g_source_remove(id);
    }
}

void ExitPath::watch_signals() {
    const auto on_signal = [](gpointer self) -> gboolean {
        static_cast<ExitPath*>(self)->leave(0);
        return G_SOURCE_CONTINUE;
    };
    signal_sources_[0] = g_unix_signal_add(SIGINT, on_signal, this);
    signal_sources_[1] = g_unix_signal_add(SIGTERM, on_signal, this);
    signal_sources_[2] = g_unix_signal_add(SIGHUP, on_signal, this);
}

void ExitPath::leave(int code) noexcept {
    if (leaving_) return;
    leaving_ = true;
    code_ = code;
    platform_->release_held_input();
    gtk_main_quit();
}

void ExitPath::close_window() {
    if (keep_ && keep_()) return;
    leave(0);
}

void ExitPath::release_now() noexcept { platform_->release_held_input(); }

void end_process(int code) noexcept {
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(code);
}

}  // namespace strikeloom::app
