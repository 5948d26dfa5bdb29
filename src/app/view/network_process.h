// WebKit's network process (the page's storage and its requests) outlives
// the web processes it serves: with the page resting (page_rest.h) it would
// hold some 11 MiB for nothing. WebKit makes it again when the next page
// loads.
#pragma once

#include <webkit2/webkit2.h>

namespace strikeloom::app {

// Once the storage service has taken every write made so far, ends this
// program's network process, if it has one of its own (a child of this
// process). Returns at once.
void end_network_process(WebKitWebView* view);

}  // namespace strikeloom::app
