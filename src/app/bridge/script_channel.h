// A named channel the page posts messages to, with one reply per message
// (the page's promise). Every message passes the sender check here, before
// a channel's handler sees it, so no channel can leave it out.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace strikeloom::app {

// Answers the message through `reply`, now or later (then it takes its own
// reference of the reply).
using ChannelHandler = std::function<void(JSCValue* message, WebKitScriptMessageReply* reply)>;

void open_script_channel(WebKitWebView* view, const char* name, ChannelHandler handler);

// Rejects the page's promise with `text`.
void reply_error(WebKitScriptMessageReply* reply, const std::string& text);

}  // namespace strikeloom::app
