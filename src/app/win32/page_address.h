// Where WebView2 shows the page: the virtual host https://app.strikeloom.invalid/
// (".invalid" never resolves, so no site can be reached by that name),
// served from the program's table of the page's files. Only that origin's
// documents may post to the program or be navigated to. Nothing here
// includes an OS header.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace strikeloom::app {

inline constexpr std::string_view kPageOrigin = "https://app.strikeloom.invalid";

// The origin, "/", then `path`.
std::string page_address(std::string_view path);

// Whether `uri` is a document or file of the page's origin: exactly the
// origin followed by "/" (no port, no user, no other case: WebView2 hands
// addresses over normalised).
bool is_page_address(std::string_view uri);

// The table path a request for `uri` asks for ("index.html" for "/"),
// without the query or fragment; nothing for another origin.
std::optional<std::string> page_file_path(std::string_view uri);

// Whether the user's browser may be asked to open `uri`: http or https with
// a host.
bool is_browser_link(std::string_view uri);

}  // namespace strikeloom::app
