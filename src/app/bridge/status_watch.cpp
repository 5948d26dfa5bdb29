#include "app/bridge/status_watch.h"

#include <string>
#include <utility>

#include "app/shell/main_window.h"
#include "app/window/window_title.h"
#include "engine/engine.h"

namespace strikeloom::app {
namespace {

// How often the engine is looked at while the window shows: well within the
// 100 ms in which the page shows a run that the hotkey started, and a few
// microseconds of work each time.
constexpr guint kWatchMs = 50;
// While the window is minimised or hidden only its title follows the
// engine (a task bar shows it): a few looks a second.
constexpr guint kHiddenWatchMs = 500;
// A run's rate in the title changes at most this often.
constexpr gint64 kTitleEveryUs = 1'000'000;

bool same(const Status& a, const Status& b) {
    return a.running == b.running && a.count == b.count && a.elapsed == b.elapsed && a.actualCps == b.actualCps &&
           a.targetCps == b.targetCps && a.intervalMs == b.intervalMs && a.message == b.message;
}

}  // namespace

struct StatusWatch::State {
    State(GtkWindow* w, WebKitWebView* v, std::shared_ptr<Engine> e)
        : window(w), view(v), engine(std::move(e)), last(engine->status()) {}

    GtkWindow* window;
    WebKitWebView* view;
    std::shared_ptr<Engine> engine;
    Status last;
    guint timer = 0;
    bool visible = false;
    // Once the page has been told, later changes before the watch's next
    // look (a storm of command-line actions) wait for that look and are told
    // once then: the page is told at most once a look, and always after the
    // last change.
    bool told = false;
    bool waiting = false;
    std::string title;
    gint64 title_time = 0;

    void tell_page() {
        if (told) {
            waiting = true;
            return;
        }
        told = true;
        const std::string script = std::string("window.dispatchEvent(new Event('") + kStatusChangedEvent + "'))";
        webkit_web_view_evaluate_javascript(view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
    }

    // The title names a run and its rate (the measured one once there is
    // one), the rate no more than once a second.
    void follow_title(const Status& now) {
        const double rate = now.actualCps > 0 ? now.actualCps : now.targetCps;
        const std::string wanted = window_title(now.running, rate);
        if (wanted == title) return;
        const gint64 time = g_get_monotonic_time();
        const bool rate_only = now.running == last.running && now.running;
        if (rate_only && time - title_time < kTitleEveryUs) return;
        title = wanted;
        title_time = time;
        gtk_window_set_title(window, title.c_str());
    }

    // While a run goes on the page asks on its own: only the run's end is
    // news then, not its figures.
    void look(bool from_watch) {
        if (from_watch) {
            told = false;
            if (std::exchange(waiting, false) && visible) tell_page();
        }
        Status now = engine->status();
        const bool news = now.running != last.running || (!now.running && !same(now, last));
        follow_title(now);
        last = std::move(now);
        if (news && visible) tell_page();
    }

    void restart_timer(guint interval_ms) {
        if (timer) g_source_remove(timer);
        timer = g_timeout_add(
            interval_ms,
            [](gpointer self) -> gboolean {
                static_cast<State*>(self)->look(true);
                return G_SOURCE_CONTINUE;
            },
            this);
    }

    // Looks often exactly while the window shows; on showing again the page
    // hears at once, as anything may have happened meanwhile.
    void follow_visibility(bool showing_again = true) {
        const bool now_visible = window_shown(window);
        if (timer && now_visible == visible) return;
        visible = now_visible;
        restart_timer(visible ? kWatchMs : kHiddenWatchMs);
        if (visible && showing_again) {
            last = engine->status();
            told = false;
            waiting = false;
            tell_page();
        }
    }
};

StatusWatch::StatusWatch(GtkWindow* window, WebKitWebView* view, std::shared_ptr<Engine> engine)
    : state_(std::make_unique<State>(window, view, std::move(engine))) {
    state_->title = gtk_window_get_title(window) ? gtk_window_get_title(window) : "";
    const auto follow = +[](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
        static_cast<State*>(self)->follow_visibility();
        return FALSE;
    };
    for (const char* signal : {"window-state-event", "map-event", "unmap-event"}) {
        g_signal_connect_after(window, signal, G_CALLBACK(follow), state_.get());
    }
    // The shell shows the window long before the watch exists (the page's
    // module loads meanwhile), and a window manager that keeps the window's
    // state as it is sends no event to start it later: it starts here. The
    // page is not loaded yet (it asks as it starts): nothing is sent to the
    // web view, which would start its web process before the page loads.
    state_->follow_visibility(false);
}

StatusWatch::~StatusWatch() {
    if (state_->timer) g_source_remove(state_->timer);
    g_signal_handlers_disconnect_by_data(state_->window, state_.get());
}

void StatusWatch::check() { state_->look(false); }

}  // namespace strikeloom::app
