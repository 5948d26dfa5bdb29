/*
 * Compares the address the view shows as a message arrives with the program's own origin, and
 * words the refusal.
 */
#include "app/bridge/sender_check.h"

#include "app/view/origin.h"

namespace strikeloom::app {

std::optional<std::string> refuse_foreign_sender(WebKitWebView* view, const char* channel) {
    const char* uri = webkit_web_view_get_uri(view);
    // A view without an address is refused too.
    if (uri && is_own_origin(uri)) return std::nullopt;
    g_message("refused a message on %s from %s: not Strikeloom's own page", channel, uri ? uri : "(no address)");
    return std::string("refused: only Strikeloom's own page may use ") + channel;
}

}  // namespace strikeloom::app
