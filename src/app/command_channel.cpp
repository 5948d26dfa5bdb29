#include "app/command_channel.h"

#include "app/channel_names.h"
#include "app/glib_ptr.h"
#include "app/message_decoding.h"
#include "app/sender_check.h"
#include "commands/commands.h"

namespace strikeloom::app {
namespace {

struct Channel {
    WebKitWebView* view;
    std::shared_ptr<Engine> engine;
};

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
    auto* channel = static_cast<Channel*>(data);
    if (auto refusal = refuse_foreign_sender(channel->view, kCommandChannel)) {
        webkit_script_message_reply_return_error_message(reply, refusal->c_str());
        return TRUE;
    }
    const Decoded<CommandCall> call = decode_command_message(value);
    if (!call.message) {
        webkit_script_message_reply_return_error_message(reply, call.error.c_str());
        return TRUE;
    }
    const CommandResult result = run_command(channel->engine, call.message->name, call.message->arguments);
    if (!result.ok) {
        webkit_script_message_reply_return_error_message(reply, result.text.c_str());
        return TRUE;
    }
    const auto answer = adopt(jsc_value_new_string(jsc_value_get_context(value), result.text.c_str()));
    webkit_script_message_reply_return_value(reply, answer.get());
    return TRUE;
}

}  // namespace

void open_command_channel(WebKitWebView* view, std::shared_ptr<Engine> engine) {
    WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, kCommandChannel, nullptr);
    const std::string signal = std::string("script-message-with-reply-received::") + kCommandChannel;
    g_signal_connect_data(manager, signal.c_str(), G_CALLBACK(on_message), new Channel{view, std::move(engine)},
                          [](gpointer data, GClosure*) { delete static_cast<Channel*>(data); }, GConnectFlags(0));
}

}  // namespace strikeloom::app
