// A reply the page waits for that is answered later (once the window
// manager or the user has acted): it holds its own references of the reply
// and of the script context, and lets go of them when the last copy goes,
// answered or not. Only on the GTK thread.
#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "app/shell/glib_ptr.h"

namespace strikeloom::app {

class PendingReply {
public:
    PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
        : reply_(webkit_script_message_reply_ref(reply), webkit_script_message_reply_unref), context_(share(context)) {}

    WebKitScriptMessageReply* reply() const noexcept { return reply_.get(); }
    JSCContext* context() const noexcept { return context_.get(); }

private:
    // Shared, so that the callbacks holding it stay copyable.
    std::shared_ptr<WebKitScriptMessageReply> reply_;
    std::shared_ptr<JSCContext> context_;
};

}  // namespace strikeloom::app
