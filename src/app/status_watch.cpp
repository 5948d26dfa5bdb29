#include "app/status_watch.h"

#include <string>
#include <utility>

#include "engine/engine.h"

namespace strikeloom::app {
namespace {

// How often the engine is looked at while the window shows: well within the
// 100 ms in which the page shows a run that the hotkey started, and a few
// microseconds of work each time.
constexpr guint kWatchMs = 50;

bool same(const Status& a, const Status& b) {
    return a.running == b.running && a.count == b.count && a.elapsed == b.elapsed && a.actualCps == b.actualCps &&
           a.targetCps == b.targetCps && a.intervalMs == b.intervalMs && a.message == b.message;
}

}  // namespace

struct StatusWatch::State {
    GtkWindow* window;
    WebKitWebView* view;
    std::shared_ptr<Engine> engine;
    Status last;
    guint timer = 0;

    void tell_page() const {
        const std::string script = std::string("window.dispatchEvent(new Event('") + kStatusChangedEvent + "'))";
        webkit_web_view_evaluate_javascript(view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
    }

    // While a run goes on the page asks on its own: only the run's end is
    // news then, not its figures.
    void look() {
        Status now = engine->status();
        const bool news = now.running != last.running || (!now.running && !same(now, last));
        last = std::move(now);
        if (news) tell_page();
    }

    bool shown() const {
        GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
        return gtk_widget_get_mapped(GTK_WIDGET(window)) && gdk &&
               !(gdk_window_get_state(gdk) & (GDK_WINDOW_STATE_ICONIFIED | GDK_WINDOW_STATE_WITHDRAWN));
    }

    // Runs the watch exactly while the window shows; on showing again the
    // page hears at once, as anything may have happened meanwhile.
    void follow_visibility() {
        const bool visible = shown();
        if (visible && !timer) {
            last = engine->status();
            tell_page();
            timer = g_timeout_add(
                kWatchMs,
                [](gpointer self) -> gboolean {
                    static_cast<State*>(self)->look();
                    return G_SOURCE_CONTINUE;
                },
                this);
        } else if (!visible && timer) {
            g_source_remove(timer);
            timer = 0;
        }
    }
};

StatusWatch::StatusWatch(GtkWindow* window, WebKitWebView* view, std::shared_ptr<Engine> engine)
    : state_(new State{window, view, std::move(engine), {}}) {
    state_->last = state_->engine->status();
    const auto follow = +[](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
        static_cast<State*>(self)->follow_visibility();
        return FALSE;
    };
    for (const char* signal : {"window-state-event", "map-event", "unmap-event"}) {
        g_signal_connect_after(window, signal, G_CALLBACK(follow), state_.get());
    }
    // The shell shows the window long before the watch exists (the page's
    // module loads meanwhile), and a window manager that keeps the window's
    // state as it is sends no event to start it later: it starts here.
    state_->follow_visibility();
}

StatusWatch::~StatusWatch() {
    if (state_->timer) g_source_remove(state_->timer);
    g_signal_handlers_disconnect_by_data(state_->window, state_.get());
}

void StatusWatch::check() { state_->look(); }

}  // namespace strikeloom::app
