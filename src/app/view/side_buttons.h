// WebKitGTK hands the mouse's side buttons (X buttons 8 and 9, "back" and
// "forward") to no page: the shell does, as the page's mouse events of
// buttons 3 and 4 (what browsers give them), with the modifiers held, at
// the element under the pointer. The web view does nothing else with them.
#pragma once

#include <webkit2/webkit2.h>

namespace strikeloom::app {

void forward_side_buttons(WebKitWebView* view);

}  // namespace strikeloom::app
