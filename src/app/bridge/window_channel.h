// The page's window channel: {op, ...} in; true once the operation is done
// (or the value asked for), or a rejection with the reason. Only the operations of WindowOp exist.
#pragma once

#include <webkit2/webkit2.h>

namespace strikeloom::app {

class WindowOps;

// `ops` must outlive the view.
void open_window_channel(WebKitWebView* view, WindowOps& ops);

}  // namespace strikeloom::app
