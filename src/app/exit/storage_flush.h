// Local storage that the page has just written must reach the disk before
// the process ends: the page writes its settings on every change, and the
// user may close the window right after one.
#pragma once

#include <webkit2/webkit2.h>

namespace strikeloom::app {

// Waits, at most `timeout_ms`, until the web view's storage service has
// taken every write the page made so far.
void flush_storage(WebKitWebView* view, guint timeout_ms);

}  // namespace strikeloom::app
