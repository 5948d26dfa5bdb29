/*
 * Joins a named WebKit message handler to a ChannelHandler. Each message reaches on_message, which
 * rejects it with the refusal text or hands it on together with its reply.
 */
#include "app/bridge/script_channel.h"

#include <utility>

#include "app/bridge/sender_check.h"

namespace strikeloom::app {
namespace {

struct Channel {
    WebKitWebView* view;
    std::string name;
    ChannelHandler handler;
};

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
    const auto* channel = static_cast<const Channel*>(data);
    if (auto refusal = refuse_foreign_sender(channel->view, channel->name.c_str())) {
        reply_error(reply, *refusal);
    } else {
        channel->handler(value, reply);
    }
    // TRUE tells WebKit that the reply is dealt with, even when the handler answers later.
    return TRUE;
}

}  // namespace

void reply_error(WebKitScriptMessageReply* reply, const std::string& text) {
    webkit_script_message_reply_return_error_message(reply, text.c_str());
}

void open_script_channel(WebKitWebView* view, const char* name, ChannelHandler handler) {
    WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, name, nullptr);
    // The name is the signal's detail, so "strikeloom" listens only to
    // "script-message-with-reply-received::strikeloom" and not to the other channels.
    const std::string signal = std::string("script-message-with-reply-received::") + name;
    // The closure owns the Channel, but the view in it is only borrowed.
    g_signal_connect_data(
        manager, signal.c_str(), G_CALLBACK(on_message), new Channel{view, name, std::move(handler)},
        [](gpointer data, GClosure*) { delete static_cast<Channel*>(data); }, GConnectFlags(0));
}

}  // namespace strikeloom::app
