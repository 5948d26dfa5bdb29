/*
 * Answers the page's load and save messages from the settings file. A save changes the records in
 * memory at once, while its reply waits with those of other saves for one timer. When that fires,
 * flush writes the file once and gives every waiting reply the same result. keep_last_settings
 * does not wait for the timer: it runs the main loop until the messages already posted have come
 * in, or its time is up, and then flushes.
 */
#include "app/storage/storage_channel.h"

#include <string_view>
#include <utility>

#include "app/bridge/channel_names.h"
#include "app/bridge/script_channel.h"
#include "app/exit/bounded_loop.h"

namespace strikeloom::app {
namespace {

using ValuePtr = GObjectPtr<JSCValue>;

// A property that is not there comes as an undefined value, which text_of turns into nothing.
ValuePtr member(JSCValue* object, const char* name) { return adopt(jsc_value_object_get_property(object, name)); }

// A string's text whole, NULs included.
std::optional<std::string> text_of(JSCValue* value) {
    if (!value || !jsc_value_is_string(value)) return std::nullopt;
    const GBytesPtr bytes(jsc_value_to_string_as_bytes(value));
    gsize size = 0;
    const auto* data = bytes ? static_cast<const char*>(g_bytes_get_data(bytes.get(), &size)) : nullptr;
    // An empty string has no data pointer, yet is a text: it gives "" and not nothing, so an empty
    // value can be saved.
    return data ? std::string(data, size) : std::string();
}

// Arrays and functions count as objects in JavaScriptCore and have to be ruled out one by one.
bool is_plain_object(JSCValue* value) {
    return value && jsc_value_is_object(value) && !jsc_value_is_array(value) && !jsc_value_is_function(value);
}

}  // namespace

SettingsKeeper::~SettingsKeeper() {
    // The timer holds a bare pointer to this object and must not outlive it. Nothing is written
    // here: pending saves need a flush before.
    if (delay_ != 0) g_source_remove(delay_);
}

void SettingsKeeper::handle(JSCValue* message, WebKitScriptMessageReply* reply) {
    JSCContext* context = jsc_value_get_context(message);
    const ValuePtr op = is_plain_object(message) ? member(message, "op") : nullptr;
    const std::optional<std::string> name = text_of(op.get());
    if (name == "load") {
        // Taken from the records in memory, so a load also sees saves that are not on the disk
        // yet.
        const auto text = adopt(jsc_value_new_string(context, held_records(file_).c_str()));
        return webkit_script_message_reply_return_value(reply, text.get());
    }
    // A message that is no plain object has no name and ends here, before its members are asked
    // for.
    if (name != "save") return reply_error(reply, "a storage operation is {op: 'load'} or {op: 'save', key, value}");

    const ValuePtr key_value = member(message, "key");
    const ValuePtr text_value = member(message, "value");
    const std::optional<std::string> key = text_of(key_value.get());
    std::optional<std::string> text = text_of(text_value.get());
    if (!key) return reply_error(reply, "save: \"key\" must be a storage key");
    if (!text) return reply_error(reply, "save: \"value\" must be a text");
    if (auto refusal = file_.set(*key, std::move(*text))) return reply_error(reply, "save: " + *refusal);

    // The answer is given after this handler returns, so the reply needs a reference of its own,
    // which ReplyUnref gives back.
    webkit_script_message_reply_ref(reply);
    waiting_.push_back({std::unique_ptr<WebKitScriptMessageReply, ReplyUnref>(reply), share(context)});
    // Only the first save of a batch starts the timer. Later ones do not push it back, so steady
    // saving cannot put off the write.
    if (delay_ == 0) delay_ = g_timeout_add(kSaveDelayMs, on_delay, this);
}

void SettingsKeeper::flush() {
    if (delay_ != 0) {
        g_source_remove(delay_);
        delay_ = 0;
    }
    // After a failed write a flush tries again even when no reply waits.
    if (waiting_.empty() && !failure_) return;
    const std::optional<std::string> failure = file_.save();
    // The same reason again is not logged twice in a row.
    if (failure && failure != failure_) g_warning("the settings could not be saved: %s", failure->c_str());
    failure_ = failure;
    // The list is emptied before the first answer goes out, so no reply is answered twice.
    for (Waiting& waiting : std::exchange(waiting_, {})) {
        if (failure) {
            reply_error(waiting.reply.get(), *failure);
        } else {
            const auto yes = adopt(jsc_value_new_boolean(waiting.context.get(), TRUE));
            webkit_script_message_reply_return_value(waiting.reply.get(), yes.get());
        }
    }
}

gboolean SettingsKeeper::on_delay(gpointer self) {
    auto* keeper = static_cast<SettingsKeeper*>(self);
    // Cleared before flush, which would otherwise remove the source that is running now.
    keeper->delay_ = 0;  // this source ends with the call
    keeper->flush();
    return G_SOURCE_REMOVE;
}

void open_storage_channel(WebKitWebView* view, SettingsKeeper& keeper) {
    // The handler keeps a reference to the keeper, which must live as long as the channel can call
    // it.
    open_script_channel(view, kStorageChannel, [&keeper](JSCValue* message, WebKitScriptMessageReply* reply) {
        keeper.handle(message, reply);
    });
}

void keep_last_settings(WebKitWebView* view, SettingsKeeper& keeper, guint timeout_ms) {
    // The page's messages reach the program in the order it posted them, and
    // the answer to a script run after them comes after them.
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    g_main_loop_ref(loop);  // the answer's, which may come after the wait
    webkit_web_view_evaluate_javascript(
        view, "0", -1, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer l) {
            // A failed script gives null, but the loop has to end all the same.
            JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
            if (value) g_object_unref(value);
            g_main_loop_quit(static_cast<GMainLoop*>(l));
            g_main_loop_unref(static_cast<GMainLoop*>(l));
        },
        loop);
    // An answer after the timeout quits a loop that no longer runs and drops its last reference.
    run_loop_for(loop, timeout_ms);
    g_main_loop_unref(loop);
    keeper.flush();
}

}  // namespace strikeloom::app
