/*
 * Carries a page command from message to reply: the posted value is decoded, run on the engine
 * through run_command, and answered once, with an error text or with the result as a JavaScript
 * string. The load handler and the message handler share one flag, which a new load raises and the
 * first answered get_status lowers.
 */
#include "app/bridge/command_channel.h"

#include <memory>
#include <utility>

#include "app/bridge/channel_names.h"
#include "app/bridge/message_decoding.h"
#include "app/bridge/script_channel.h"
#include "app/shell/glib_ptr.h"
#include "commands/commands.h"

namespace strikeloom::app {

void open_command_channel(WebKitWebView* view, std::shared_ptr<Engine> engine) {
    // The end of start-up, for whoever watches it from outside (shown with
    // G_MESSAGES_DEBUG=strikeloom): the page has its first status. Said
    // again for each load of the page (after a rest, page_rest.h).
    auto first_status = std::make_shared<bool>(true);
    // The closure owns a heap copy of the shared pointer and deletes it when the handler is
    // disconnected, so the flag lives until both holders have let go.
    g_signal_connect_data(
        view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer first) {
            if (event == WEBKIT_LOAD_STARTED) **static_cast<std::shared_ptr<bool>*>(first) = true;
        }),
        new std::shared_ptr<bool>(first_status),
        [](gpointer first, GClosure*) { delete static_cast<std::shared_ptr<bool>*>(first); }, GConnectFlags(0));
    open_script_channel(view, kCommandChannel,
                        [engine = std::move(engine), first_status](JSCValue* value, WebKitScriptMessageReply* reply) {
                            const Decoded<CommandCall> call = decode_command_message(value);
                            if (!call.message) return reply_error(reply, call.error);
                            const CommandResult result = run_command(engine, *call.message);
                            if (!result.ok) return reply_error(reply, result.text);
                            // The string has to be made in the posted value's own context.
                            const auto answer =
                                adopt(jsc_value_new_string(jsc_value_get_context(value), result.text.c_str()));
                            webkit_script_message_reply_return_value(reply, answer.get());
                            // Failed commands have returned by now, so a refused get_status leaves
                            // the flag raised for the next one.
                            if (*first_status && call.message->name == "get_status") {
                                *first_status = false;
                                g_debug("the page has its first status");
                            }
                        });
}

}  // namespace strikeloom::app
