/*
 * Builds the page's own addresses and sorts others into own origin, web link or neither. Both
 * tests work on GLib's parsed parts rather than on text prefixes, and an address that fails to
 * parse passes neither.
 */
#include "app/view/origin.h"

#include <glib.h>

#include <cstring>
#include <memory>
#include <string>

namespace strikeloom::app {
namespace {

struct UriUnref {
    void operator()(GUri* uri) const noexcept { g_uri_unref(uri); }
};
using UriPtr = std::unique_ptr<GUri, UriUnref>;

UriPtr parse(std::string_view text) {
    // GLib wants a terminated string and refuses embedded NULs by itself.
    const std::string copy(text);
    // strlen() stops at the first NUL, so a shorter length means one is embedded; otherwise only
    // the part before it would be judged.
    if (copy.size() != std::strlen(copy.c_str())) return nullptr;
    return UriPtr(g_uri_parse(copy.c_str(), G_URI_FLAGS_ENCODED, nullptr));
}

bool equal_ascii_nocase(const char* a, std::string_view b) {
    return a && std::string_view(a).size() == b.size() && g_ascii_strncasecmp(a, b.data(), b.size()) == 0;
}

}  // namespace

std::string page_uri(std::string_view path) {
    std::string uri(kPageScheme);
    uri += "://";
    uri += kPageHost;
    uri += '/';
    uri += path;
    return uri;
}

bool is_own_origin(std::string_view uri) {
    const UriPtr parsed = parse(uri);
    if (!parsed) return false;
    return equal_ascii_nocase(g_uri_get_scheme(parsed.get()), kPageScheme) &&
           equal_ascii_nocase(g_uri_get_host(parsed.get()), kPageHost) && g_uri_get_port(parsed.get()) == -1 &&
           g_uri_get_userinfo(parsed.get()) == nullptr;
}

bool is_web_link(std::string_view uri) {
    const UriPtr parsed = parse(uri);
    if (!parsed) return false;
    const char* scheme = g_uri_get_scheme(parsed.get());
    const char* host = g_uri_get_host(parsed.get());
    return (equal_ascii_nocase(scheme, "http") || equal_ascii_nocase(scheme, "https")) && host && *host;
}

}  // namespace strikeloom::app
