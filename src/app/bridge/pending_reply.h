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

    // How many replies the page waits for now.
    static int waiting() noexcept { return Count::live; }

private:
    struct Count {
        Count() noexcept { ++live; }
        ~Count() { --live; }
        Count(const Count&) = delete;
        Count& operator=(const Count&) = delete;
        static inline int live = 0;
    };

    std::shared_ptr<Count> count_ = std::make_shared<Count>();
    // Shared, so that the callbacks holding it stay copyable.
    std::shared_ptr<WebKitScriptMessageReply> reply_;
    std::shared_ptr<JSCContext> context_;
};

}  // namespace strikeloom::app
