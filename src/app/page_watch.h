// What happens when the web view's process ends: before the page has loaded
// the program cannot show its window's content and ends with a message;
// later the page is loaded again (it restores itself from its storage), a
// few times at most.
#pragma once

#include <webkit2/webkit2.h>

namespace strikeloom::app {

class ExitPath;

void watch_page(WebKitWebView* view, ExitPath& exit);

}  // namespace strikeloom::app
