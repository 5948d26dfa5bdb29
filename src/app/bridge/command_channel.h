// The page's command channel: {cmd, args} in, the status record's JSON text
// out (a string, exactly as the command layer wrote it), or a rejection with
// the failure text.
#pragma once

#include <webkit2/webkit2.h>

#include <memory>

namespace strikeloom {
class Engine;
}

namespace strikeloom::app {

void open_command_channel(WebKitWebView* view, std::shared_ptr<Engine> engine);

}  // namespace strikeloom::app
