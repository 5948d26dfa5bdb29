/*
 * Decides where the web view may go. Each navigation or new-window request is checked against the
 * page's own origin: a navigation within it proceeds, and everything else is ignored. A refused
 * request for a web address is passed to open_link() if the user clicked it; other refusals are
 * logged.
 */
#include "app/view/navigation_guard.h"

#include "app/view/link_opener.h"
#include "app/view/origin.h"

namespace strikeloom::app {
namespace {

// A link the user clicked, which may go to the browser.
bool followed_link(WebKitNavigationAction* action) {
    // Both must hold, so a redirect or a script's own navigation does not open the browser.
    return webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED &&
           webkit_navigation_action_is_user_gesture(action);
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer window) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
        type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        return FALSE;  // responses: the default handling
    }
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const std::string_view target = uri ? uri : "";

    // A new window is refused even for the page's own address, so the type is checked along with
    // the origin.
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && is_own_origin(target)) {
        webkit_policy_decision_use(decision);
        return TRUE;
    }
    webkit_policy_decision_ignore(decision);
    if (is_web_link(target) && followed_link(action)) {
        open_link(static_cast<GtkWindow*>(window), target);
    } else if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        g_message("refused to open a new window for %s", uri ? uri : "(no address)");
    } else {
        g_message("refused navigation to %s: not Strikeloom's own page", uri ? uri : "(no address)");
    }
    // TRUE tells WebKit that the decision has been made here, so its default handling does not
    // follow.
    return TRUE;
}

// New windows are refused in the policy above; this catches any request
// that gets past it.
GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

}  // namespace

void guard_navigation(WebKitWebView* view, GtkWindow* window) {
    g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), window);
    g_signal_connect(view, "create", G_CALLBACK(on_create), nullptr);
}

}  // namespace strikeloom::app
