#include "platform/lock/lock_watch.h"

#include <glib-unix.h>

#include <system_error>
#include <thread>
#include <utility>

#include "platform/lock/bus_connection.h"
#include "platform/lock/logind_session.h"
#include "platform/lock/screen_savers.h"
#include "platform/x11/screen_saver.h"

namespace strikeloom::lock {

struct LockWatch::State {
    LockSources sources;
    OnChange on_change;
    GMainContext* context = g_main_context_new();
    GMainLoop* loop = g_main_loop_new(context, FALSE);
    std::thread thread;

    // Touched only on the watch's thread.
    LockSignals signals;
    SessionHold told = SessionHold::None;

    ~State() {
        g_main_loop_unref(loop);
        g_main_context_unref(context);
    }

    void changed() {
        const SessionHold now = session_hold(signals);
        if (now == told) return;
        told = now;
        on_change(now);
    }

    static gboolean on_x_events(gint, GIOCondition, gpointer data) {
        auto* watch = static_cast<std::pair<State*, x11::ScreenSaver*>*>(data);
        if (watch->second->take_changes()) {
            watch->first->signals.x_screen_saver = watch->second->on();
            watch->first->changed();
        }
        return G_SOURCE_CONTINUE;
    }

    // The watch's thread: its connections and sources live here, from the
    // first answer to the last.
    void run() {
        g_main_context_push_thread_default(context);
        signals.inactive_counts = sources.inactive_counts;
        {
            const lock::Bus system = sources.system_bus ? lock::connect_system_bus() : nullptr;
            const lock::Bus session = sources.session_bus ? lock::connect_session_bus() : nullptr;
            std::unique_ptr<lock::LogindSession> logind;
            if (system) {
                logind = std::make_unique<lock::LogindSession>(system.get(), [this](bool locked, bool inactive) {
                    signals.logind_locked = locked;
                    signals.logind_inactive = inactive;
                    changed();
                });
            }
            std::unique_ptr<lock::ScreenSavers> savers;
            if (session) {
                savers = std::make_unique<lock::ScreenSavers>(session.get(), [this](bool active) {
                    signals.screen_saver = active;
                    changed();
                });
            }
            const std::unique_ptr<x11::ScreenSaver> x_saver = sources.x_screen_saver ? x11::ScreenSaver::open()
                                                                                     : nullptr;
            std::pair<State*, x11::ScreenSaver*> x_watch{this, x_saver.get()};
            GSource* x_source = nullptr;
            if (x_saver) {
                signals.x_screen_saver = x_saver->on();
                changed();
                x_source = g_unix_fd_source_new(x_saver->fd(), G_IO_IN);
                g_source_set_callback(x_source, G_SOURCE_FUNC(on_x_events), &x_watch, nullptr);
                g_source_attach(x_source, context);
            }

            g_main_loop_run(loop);

            if (x_source != nullptr) {
                g_source_destroy(x_source);
                g_source_unref(x_source);
            }
            savers.reset();
            logind.reset();
            if (session) g_dbus_connection_close_sync(session.get(), nullptr, nullptr);
            if (system) g_dbus_connection_close_sync(system.get(), nullptr, nullptr);
        }
        g_main_context_pop_thread_default(context);
    }
};

std::optional<LockSources> lock_sources(const InputFacts& facts, std::string_view session) {
    if (facts.reach == Reach::Nowhere) return std::nullopt;
    LockSources sources;
    sources.inactive_counts = facts.hotkey_from_devices || facts.kernel_input;
    sources.x_screen_saver = session == "x11";
    return sources;
}

std::optional<LockSources> lock_sources(const Platform& platform) {
    return lock_sources(platform.input().facts(), platform.report().session);
}

LockWatch::LockWatch(std::unique_ptr<State> state) : state_(std::move(state)) {}

std::unique_ptr<LockWatch> LockWatch::start(const LockSources& sources, OnChange on_change) {
    auto state = std::make_unique<State>();
    state->sources = sources;
    state->on_change = std::move(on_change);
    State* s = state.get();
    try {
        state->thread = std::thread([s] { s->run(); });
    } catch (const std::system_error&) {
        return nullptr;
    }
    return std::unique_ptr<LockWatch>(new LockWatch(std::move(state)));
}

LockWatch::~LockWatch() {
    // Ends the loop once it runs, however soon this comes after the start
    // (a quit before the loop runs would be lost).
    GSource* quit = g_idle_source_new();
    g_source_set_callback(
        quit,
        [](gpointer loop) {
            g_main_loop_quit(static_cast<GMainLoop*>(loop));
            return G_SOURCE_REMOVE;
        },
        state_->loop, nullptr);
    g_source_attach(quit, state_->context);
    g_source_unref(quit);
    if (state_->thread.joinable()) state_->thread.join();
}

}  // namespace strikeloom::lock
