/*
 * Carries window requests from the page's script to WindowOps and sends back the answer. A message
 * passes the sender check, then decoding, and only then reaches the switch; a failure at either
 * step goes back to the script as an error. Cases that break out of the switch share the final
 * reply of true, while the others answer for themselves and return, so that no reply is answered
 * twice.
 */
#include "app/window_channel.h"

#include <string>

#include "app/channel_names.h"
#include "app/glib_ptr.h"
#include "app/message_decoding.h"
#include "app/sender_check.h"
#include "app/window_ops.h"

namespace strikeloom::app {
namespace {

struct Channel {
    WebKitWebView* view;
    WindowOps& ops;
};

void resolve(WebKitScriptMessageReply* reply, JSCContext* context) {
    const auto yes = adopt(jsc_value_new_boolean(context, TRUE));
    webkit_script_message_reply_return_value(reply, yes.get());
}

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
    auto* channel = static_cast<Channel*>(data);
    if (auto refusal = refuse_foreign_sender(channel->view, kWindowChannel)) {
        webkit_script_message_reply_return_error_message(reply, refusal->c_str());
        return TRUE;
    }
    const Decoded<WindowRequest> decoded = decode_window_message(value);
    if (!decoded.message) {
        webkit_script_message_reply_return_error_message(reply, decoded.error.c_str());
        return TRUE;
    }
    const WindowRequest& request = *decoded.message;
    JSCContext* context = jsc_value_get_context(value);
    WindowOps& ops = channel->ops;
    switch (request.op) {
    case WindowOp::SetSize:
        ops.set_size(request.width, request.height);
        break;
    case WindowOp::Center:
        ops.center();
        break;
    case WindowOp::SetMinSize:
        ops.set_min_size(request.width, request.height);
        break;
    case WindowOp::SetAlwaysOnTop: {
        // Answered when the window manager has applied it.
        webkit_script_message_reply_ref(reply);
        // The context is only borrowed from the message value, so it needs its own reference to
        // outlast this handler. The callback drops both references after answering, which can
        // happen before set_always_on_top returns or about a second later.
        g_object_ref(context);
        ops.set_always_on_top(request.value, [reply, context](bool ok, const std::string& why) {
            if (ok) {
                resolve(reply, context);
            } else {
                webkit_script_message_reply_return_error_message(reply, why.c_str());
            }
            webkit_script_message_reply_unref(reply);
            g_object_unref(context);
        });
        return TRUE;
    }
    case WindowOp::Minimize:
        ops.minimize();
        break;
    case WindowOp::Close:
        // Answered before closing, while the page is still there to receive it.
        resolve(reply, context);
        ops.close();
        return TRUE;
    case WindowOp::StartDragging:
        if (auto refusal = ops.start_dragging()) {
            webkit_script_message_reply_return_error_message(reply, refusal->c_str());
            return TRUE;
        }
        break;
    case WindowOp::ToggleMaximize:
        ops.toggle_maximize();
        break;
    }
    resolve(reply, context);
    return TRUE;
}

}  // namespace

void open_window_channel(WebKitWebView* view, WindowOps& ops) {
    WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, kWindowChannel, nullptr);
    // The channel's name is the signal's detail, so on_message runs only for messages sent on this
    // channel.
    const std::string signal = std::string("script-message-with-reply-received::") + kWindowChannel;
    // The connection owns the Channel, and GLib runs the deleter once the handler is gone. The
    // Channel holds `ops` by reference, so the WindowOps has to outlive the last message.
    g_signal_connect_data(manager, signal.c_str(), G_CALLBACK(on_message), new Channel{view, ops},
                          [](gpointer data, GClosure*) { delete static_cast<Channel*>(data); }, GConnectFlags(0));
}

}  // namespace strikeloom::app
