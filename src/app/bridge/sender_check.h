// Who may use the page's channels. WebKitGTK does not name the frame that
// posted a message, so the check is on the document the view shows; frames
// of other origins cannot exist in it, since the navigation guard refuses
// them.
#pragma once

#include <webkit2/webkit2.h>

#include <optional>
#include <string>

namespace strikeloom::app {

// Nothing when the view shows the program's own page; otherwise the reason
// for refusing the message (also logged).
std::optional<std::string> refuse_foreign_sender(WebKitWebView* view, const char* channel);

}  // namespace strikeloom::app
