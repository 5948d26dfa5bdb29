// Keeps the web view on the program's own page: navigation of any frame to
// another origin (a link, a script, a URL dropped onto the window) is
// refused, new windows are never opened, and links to http or https
// addresses that the user follows go to the desktop's browser instead.
#pragma once

#include <webkit2/webkit2.h>

namespace strikeloom::app {

void guard_navigation(WebKitWebView* view, GtkWindow* window);

}  // namespace strikeloom::app
