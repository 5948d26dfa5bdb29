// What happens when the web view's process ends: before the page has loaded
// the program cannot show its window's content and ends with a message;
// later the page is loaded again (it restores itself from its storage), a
// few times at most. A first process that started without a GL driver
// (gl_free_start.h) and ended by itself, at any time, is followed by one
// with the system's drivers, whatever made it end. One that the program
// ends itself (end_page_process) is followed by nothing here: the page
// rests until its window shows (page_rest.h).
#pragma once

#include <webkit2/webkit2.h>

namespace strikeloom::app {

class ExitPath;

// What the watch knows of the view's web processes, for as long as the view
// lives.
struct PageWatch {
    // The first web process started without a GL driver and none has
    // ended by itself yet.
    bool gl_free = false;
    // The program is ending the process itself (page_rest.h): no new one is
    // started here.
    bool ending = false;
};

// `gl_free`: the first web process starts without a GL driver.
PageWatch& watch_page(WebKitWebView* view, ExitPath& exit, bool gl_free);

// Ends the view's web process, which the watch then does not start again.
void end_page_process(WebKitWebView* view, PageWatch& watch);

}  // namespace strikeloom::app
