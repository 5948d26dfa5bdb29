// strikeloom-test-shell: the program's shell with a table of test pages, for
// the window tests. It adds what the tests need around the real shell and
// nothing inside it:
//
//   strikeloom-test-shell [--allow-foreign] [--console] PAGE
//
// - shows strikeloom://app/PAGE from the test pages;
// - serves the same pages as another origin, strikeloom-test://other/;
//   with --allow-foreign the view may navigate there (the shell's own guard
//   would refuse it), so that the channels' own sender check can be tested;
// - a channel "strikeloomTest" whose messages are printed on standard
//   output as {"report": VALUE}, one line each;
// - reads "ID<TAB>BODY" lines on standard input, runs BODY as an async
//   function in the page and prints {"id": ID, "ok": true, "value": VALUE}
//   or {"id": ID, "ok": false, "error": TEXT};
// - prints {"event": "load-finished", "uri": URI} whenever a page has loaded;
// - ends the page's web process on the line "!end-web-process", as a crash
//   would;
// - with --console, the page's console messages go to standard output too.
#include <gio/gio.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/app.h"
#include "app/shell/glib_ptr.h"
#include "app/view/page_scheme.h"
#include "test_pages.h"

namespace {

using strikeloom::app::adopt;
using strikeloom::app::GCharPtr;
using Json = nlohmann::json;

constexpr const char* kForeignScheme = "strikeloom-test";

void print_line(const Json& line) {
    const std::string text = line.dump();
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

Json json_of(JSCValue* value) {
    if (!value || jsc_value_is_undefined(value)) return nullptr;
    GCharPtr text(jsc_value_to_json(value, 0));
    if (!text) return nullptr;
    return Json::parse(text.get(), nullptr, false);
}

void on_report(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
    print_line({{"report", json_of(webkit_javascript_result_get_js_value(result))}});
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
    if (event != WEBKIT_LOAD_FINISHED) return;
    const char* uri = webkit_web_view_get_uri(view);
    print_line({{"event", "load-finished"}, {"uri", uri ? uri : ""}});
}

// Lets navigation to the foreign test origin through before the shell's
// guard sees it.
gboolean allow_foreign(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (!uri || !g_str_has_prefix(uri, "strikeloom-test://")) return FALSE;
    webkit_policy_decision_use(decision);
    return TRUE;
}

void serve_foreign(WebKitURISchemeRequest* request, gpointer) {
    const char* path = webkit_uri_scheme_request_get_path(request);
    const strikeloom::app::EmbeddedFile* file =
        strikeloom::app::find_file(test_pages(), strikeloom::app::table_path(path ? path : ""));
    auto body = file ? strikeloom::app::decompress(*file) : std::nullopt;
    if (!body) {
        GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no such test page");
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    const auto stream = adopt(g_memory_input_stream_new_from_data(g_memdup2(body->data(), body->size()),
                                                                  static_cast<gssize>(body->size()), g_free));
    const std::string mime(file->mime);
    webkit_uri_scheme_request_finish(request, stream.get(), static_cast<gint64>(body->size()), mime.c_str());
}

struct Evaluation {
    std::string id;
};

void on_evaluated(GObject* view, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Evaluation> evaluation(static_cast<Evaluation*>(data));
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
    if (!value) {
        print_line({{"id", evaluation->id}, {"ok", false}, {"error", error ? error->message : "?"}});
        if (error) g_error_free(error);
        return;
    }
    const auto owned = adopt(value);
    print_line({{"id", evaluation->id}, {"ok", true}, {"value", json_of(value)}});
}

gboolean on_stdin(GIOChannel* channel, GIOCondition condition, gpointer view) {
    if (condition & (G_IO_HUP | G_IO_ERR)) return G_SOURCE_REMOVE;
    gchar* raw = nullptr;
    gsize length = 0;
    const GIOStatus status = g_io_channel_read_line(channel, &raw, &length, nullptr, nullptr);
    GCharPtr line(raw);
    if (status == G_IO_STATUS_EOF || status == G_IO_STATUS_ERROR) return G_SOURCE_REMOVE;
    if (!line) return G_SOURCE_CONTINUE;
    std::string_view text(line.get(), length);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    if (text == "!end-web-process") {
        webkit_web_view_terminate_web_process(WEBKIT_WEB_VIEW(view));
        return G_SOURCE_CONTINUE;
    }
    const auto tab = text.find('\t');
    if (tab == std::string_view::npos) return G_SOURCE_CONTINUE;
    const std::string body(text.substr(tab + 1));
    webkit_web_view_call_async_javascript_function(WEBKIT_WEB_VIEW(view), body.c_str(),
                                                   static_cast<gssize>(body.size()), nullptr, nullptr, nullptr, nullptr,
                                                   on_evaluated, new Evaluation{std::string(text.substr(0, tab))});
    return G_SOURCE_CONTINUE;
}

}  // namespace

int main(int argc, char** argv) {
    bool foreign = false;
    bool console = false;
    std::string page;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--allow-foreign") == 0) {
            foreign = true;
        } else if (std::strcmp(argv[i], "--console") == 0) {
            console = true;
        } else {
            page = argv[i];
        }
    }
    if (page.empty()) {
        std::fprintf(stderr, "usage: strikeloom-test-shell [--allow-foreign] [--console] PAGE\n");
        return 2;
    }

    strikeloom::app::AppOptions options;
    options.page = test_pages();
    options.start_path = page;
    options.prepare_view = [foreign, console](WebKitWebView* view) {
        WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
        webkit_user_content_manager_register_script_message_handler(manager, "strikeloomTest");
        g_signal_connect(manager, "script-message-received::strikeloomTest", G_CALLBACK(on_report), nullptr);
        g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
        webkit_web_context_register_uri_scheme(webkit_web_view_get_context(view), kForeignScheme, serve_foreign,
                                               nullptr, nullptr);
        if (foreign) g_signal_connect(view, "decide-policy", G_CALLBACK(allow_foreign), nullptr);
        if (console) {
            webkit_settings_set_enable_write_console_messages_to_stdout(webkit_web_view_get_settings(view), TRUE);
        }
        GIOChannel* input = g_io_channel_unix_new(STDIN_FILENO);
        g_io_add_watch(input, GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR), on_stdin, view);
        g_io_channel_unref(input);
    };
    return strikeloom::app::run(options);
}
