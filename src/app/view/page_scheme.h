// Serves a table of embedded files to the web view at strikeloom://app/,
// "index.html" at the root, with their MIME types.
#pragma once

#include <webkit2/webkit2.h>

#include <span>
#include <string>
#include <string_view>

#include "app/shell/embedded_file.h"

namespace strikeloom::app {

// Registers the scheme on the context, marks it secure (a secure context for
// the page) and CORS-enabled. The table must outlive the context.
void register_page_scheme(WebKitWebContext* context, std::span<const EmbeddedFile> files);

// The table path that a request path names: no leading slash, percent-escapes
// decoded, "index.html" for the root. Empty when the path cannot name a file.
std::string table_path(std::string_view request_path);

}  // namespace strikeloom::app
