// What happens when the web view's process ends: before the page has loaded
// the program cannot show its window's content and ends with a message;
// later the page is loaded again (it restores itself from its storage), a
// few times at most. A first process that started without a GL driver
// (gl_free_start.h) and ended, at any time, is followed by one with the
// system's drivers, whatever made it end.
#pragma once

#include <webkit2/webkit2.h>

namespace strikeloom::app {

class ExitPath;

// `gl_free`: the first web process starts without a GL driver. Returns
// whether the next one still may (none has ended by itself), for as long as
// the view lives. A process the program ended itself (page_rest.h) is not
// followed by a new one here.
const bool& watch_page(WebKitWebView* view, ExitPath& exit, bool gl_free);

}  // namespace strikeloom::app
