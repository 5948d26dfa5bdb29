/*
 * Decodes each window request, carries it out on WindowOps and settles the page's promise once.
 * Requests done at once share the final resolve with true; a refusal rejects with its text.
 * Setting always-on-top and picking a point finish in callbacks, which keep the reply alive
 * through a PendingReply.
 */
#include "app/bridge/window_channel.h"

#include <string>

#include "app/bridge/channel_names.h"
#include "app/bridge/message_decoding.h"
#include "app/bridge/pending_reply.h"
#include "app/bridge/script_channel.h"
#include "app/protocol/window_answers.h"
#include "app/shell/glib_ptr.h"
#include "app/window/window_ops.h"

namespace strikeloom::app {
namespace {

void resolve(WebKitScriptMessageReply* reply, JSCContext* context) {
    const auto yes = adopt(jsc_value_new_boolean(context, TRUE));
    webkit_script_message_reply_return_value(reply, yes.get());
}

// Answers with JSON text, as the page reads it.
void answer_json(WebKitScriptMessageReply* reply, JSCContext* context, const std::string& json) {
    const auto answer = adopt(jsc_value_new_string(context, json.c_str()));
    webkit_script_message_reply_return_value(reply, answer.get());
}

void handle(WindowOps& ops, JSCValue* value, WebKitScriptMessageReply* reply) {
    const Decoded<WindowRequest> decoded = decode_window_message(value);
    if (!decoded.message) return reply_error(reply, decoded.error);
    const WindowRequest& request = *decoded.message;
    JSCContext* context = jsc_value_get_context(value);
    // A case that breaks is answered by the resolve after the switch; a case that answers by
    // itself, or will later, must return, or the message would be answered twice.
    switch (request.op) {
    case WindowOp::SetSize:
        ops.set_size(request.width, request.height);
        break;
    case WindowOp::Center:
        // An empty result means the operation was accepted; a text becomes the page's error.
        if (auto refusal = ops.center()) return reply_error(reply, *refusal);
        break;
    case WindowOp::SetMinSize:
        ops.set_min_size(request.width, request.height);
        // The page asks for it once its loader has run and its working layout
        // shows: for whoever watches the start from outside
        // (G_MESSAGES_DEBUG=strikeloom).
        g_debug("the page has its working layout");
        break;
    case WindowOp::SetAlwaysOnTop: {
        // Answered when the window manager has applied it.
        ops.set_always_on_top(request.value, [pending = PendingReply(reply, context)](bool ok, const std::string& why) {
            if (ok) {
                resolve(pending.reply(), pending.context());
            } else {
                reply_error(pending.reply(), why);
            }
        });
        return;
    }
    case WindowOp::Minimize:
        ops.minimize();
        break;
    case WindowOp::Close:
        // Answered before closing, because closing can end the process and the promise would then
        // stay open.
        resolve(reply, context);
        ops.close();
        return;
    case WindowOp::StartDragging:
        if (auto refusal = ops.start_dragging()) return reply_error(reply, *refusal);
        break;
    case WindowOp::ToggleMaximize:
        ops.toggle_maximize();
        break;
    case WindowOp::RestoredSize: {
        // The page gets JSON text here instead of true, so this case skips the shared resolve.
        answer_json(reply, context, restored_size_answer(ops.restored_size()));
        return;
    }
    case WindowOp::PickPoint:
        // Answered once the user has clicked.
        ops.pick_point([pending = PendingReply(reply, context)](std::optional<PickedPoint> point) {
            // No point means the pick ended without one, and the promise is rejected with the
            // fixed cancel text.
            if (point) {
                answer_json(pending.reply(), pending.context(), picked_point_answer(point->x, point->y));
            } else {
                reply_error(pending.reply(), kPickCancelled);
            }
        });
        return;
    }
    resolve(reply, context);
}

}  // namespace

// The handler keeps a reference to ops, not a copy, so ops must outlive the messages of this view.
void open_window_channel(WebKitWebView* view, WindowOps& ops) {
    open_script_channel(view, kWindowChannel,
                        [&ops](JSCValue* value, WebKitScriptMessageReply* reply) { handle(ops, value, reply); });
}

}  // namespace strikeloom::app
