/*
 * Ends a hidden window's page after a delay and loads it again, with its state, when the window
 * shows. Window signals call follow(), which starts a timer; the timer calls ask(), whose answer
 * reaches on_snapshot() and then rest(). Showing the window cancels a pending timer or question,
 * or calls wake() if the page already rests. The snapshot goes back as a script that drop_resume()
 * takes away once a load finishes.
 */
#include "app/view/page_rest.h"

#include <nlohmann/json.hpp>

#include <string>
#include <utility>

#include "app/shell/glib_ptr.h"
#include "app/shell/main_window.h"
#include "app/view/network_process.h"

namespace strikeloom::app {
namespace {

// The page answers with its snapshot, or null while it is busy.
constexpr const char* kSnapshotScript = "window.strikeloomSnapshot ? window.strikeloomSnapshot() : ''";
// A busy page is asked again after this long.
constexpr guint kBusyRetryMs = 2'000;

}  // namespace

// Text that is not JSON, the empty string included, gives an empty script, and the page then loads
// with nothing to resume. The snapshot {"a":1} becomes window.strikeloomResume = {"a":1};
std::string resume_script(const std::string& snapshot) {
    const nlohmann::json value = nlohmann::json::parse(snapshot, nullptr, false);
    if (value.is_discarded()) return {};
    // Plain ASCII JSON is a script's literal as it stands.
    return "window.strikeloomResume = " + value.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace) + ";";
}

struct PageRest::State {
    State(GtkWindow* w, WebKitWebView* v, Hooks h, guint after)
        : window(w), view(v), hooks(std::move(h)), rest_after_ms(after) {}

    GtkWindow* window;
    WebKitWebView* view;
    Hooks hooks;
    guint rest_after_ms;
    guint timer = 0;
    GObjectPtr<GCancellable> asking;  // while the page is asked for its snapshot
    bool resting = false;
    std::string snapshot;
    WebKitUserScript* resume = nullptr;  // until the page loaded again has it

    void start_timer(guint ms) {
        if (timer) g_source_remove(timer);
        timer = g_timeout_add(
            ms,
            [](gpointer self) -> gboolean {
                auto* state = static_cast<State*>(self);
                // Cleared before ask(), which may start a new timer: with the old id still set,
                // start_timer() would remove the source that is running now.
                state->timer = 0;
                state->ask();
                return G_SOURCE_REMOVE;
            },
            this);
    }

    // Several signals can report the same change. While hidden, a timer or question already under
    // way is left alone, so later signals do not restart the countdown.
    void follow() {
        if (window_shown(window)) {
            if (timer) g_source_remove(std::exchange(timer, 0));
            // Emptied at once so that the next hiding can start a timer; on_snapshot() does not
            // clear it when cancelled.
            if (asking) g_cancellable_cancel(std::exchange(asking, nullptr).get());
            if (resting) wake();
        } else if (!resting && !timer && !asking) {
            start_timer(rest_after_ms);
        }
    }

    void ask() {
        if (window_shown(window)) return;
        if (hooks.waiting && hooks.waiting()) {
            start_timer(kBusyRetryMs);
            return;
        }
        asking = adopt(g_cancellable_new());
        webkit_web_view_evaluate_javascript(view, kSnapshotScript, -1, nullptr, nullptr, asking.get(), on_snapshot,
                                            this);
    }

    static void on_snapshot(GObject* source, GAsyncResult* result, gpointer self) {
        GError* error = nullptr;
        const auto value = adopt(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error));
        const GErrorPtr failure(error);
        if (failure && g_error_matches(failure.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;  // the state is gone
        auto* state = static_cast<State*>(self);
        state->asking.reset();
        if (window_shown(state->window)) return;
        if (!value || !jsc_value_is_string(value.get())) {
            // A page that cannot say (or is busy) is asked again later.
            state->start_timer(kBusyRetryMs);
            return;
        }
        GCharPtr text(jsc_value_to_string(value.get()));
        // A page without the snapshot function answers with an empty string, which is still a
        // string, so it rests too.
        state->rest(text.get());
    }

    void rest(std::string given) {
        // Something may have begun to wait while the page was answering, so the check from ask()
        // is repeated. This snapshot is then dropped, and a new one is asked for after 2 seconds.
        if (hooks.waiting && hooks.waiting()) {
            start_timer(kBusyRetryMs);
            return;
        }
        snapshot = std::move(given);
        // The saves the page posted before its answer have arrived.
        if (hooks.keep_saves) hooks.keep_saves();
        resting = true;
        g_debug("the window is hidden: the page's process ends until it shows again");
        hooks.end();
        end_network_process(view);
    }

    void wake() {
        resting = false;
        g_debug("the window shows again: the page is loaded again");
        WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
        const std::string script = resume_script(snapshot);
        if (!script.empty()) {
            // Added before hooks.load(), because the script is injected as the document starts and
            // would otherwise miss this load.
            resume = webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                            WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
            webkit_user_content_manager_add_script(manager, resume);
        }
        snapshot.clear();
        hooks.load();
    }

    // The snapshot is for the load that follows the rest alone.
    void drop_resume() {
        if (!resume) return;
        webkit_user_content_manager_remove_script(webkit_web_view_get_user_content_manager(view), resume);
        webkit_user_script_unref(std::exchange(resume, nullptr));
    }
};

PageRest::PageRest(GtkWindow* window, WebKitWebView* view, Hooks hooks, guint rest_after_ms)
    : state_(std::make_unique<State>(window, view, std::move(hooks), rest_after_ms)) {
    const auto follow = +[](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
        static_cast<State*>(self)->follow();
        return FALSE;
    };
    for (const char* signal : {"window-state-event", "map-event", "unmap-event"}) {
        g_signal_connect(window, signal, G_CALLBACK(follow), state_.get());
    }
    g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer self) {
                         if (event == WEBKIT_LOAD_FINISHED) static_cast<State*>(self)->drop_resume();
                     }),
                     state_.get());
}

PageRest::~PageRest() {
    // The timer and the signal handlers hold a plain pointer to the state, so they must go before
    // it is freed. A cancelled question still calls on_snapshot(), which returns before it uses
    // that pointer.
    if (state_->timer) g_source_remove(state_->timer);
    if (state_->asking) g_cancellable_cancel(state_->asking.get());
    g_signal_handlers_disconnect_by_data(state_->window, state_.get());
    g_signal_handlers_disconnect_by_data(state_->view, state_.get());
    state_->drop_resume();
}

bool PageRest::resting() const { return state_->resting; }

}  // namespace strikeloom::app
