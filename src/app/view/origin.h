// The page's own origin: the program serves its page from strikeloom://app/
// and grants its channels, and navigation, to that origin alone.
#pragma once

#include <string>
#include <string_view>

namespace strikeloom::app {

inline constexpr std::string_view kPageScheme = "strikeloom";
inline constexpr std::string_view kPageHost = "app";

// "strikeloom://app/" followed by the path (without a leading slash).
std::string page_uri(std::string_view path);

// Whether the address belongs to the page's own origin: the scheme
// "strikeloom" and the host "app", without a port or user. Anything that does
// not parse as an address is not.
bool is_own_origin(std::string_view uri);

// Whether the address is one the desktop's browser may be asked to open:
// http or https with a host.
bool is_web_link(std::string_view uri);

}  // namespace strikeloom::app
