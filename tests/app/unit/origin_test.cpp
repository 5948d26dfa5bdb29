// Which addresses count as the page's own origin, and which links may go to
// the browser.
#include <gtest/gtest.h>

#include "app/view/origin.h"

namespace {

using strikeloom::app::is_own_origin;
using strikeloom::app::is_web_link;
using strikeloom::app::page_uri;

TEST(Origin, OnlyTheProgramsOwnSchemeAndHost) {
    // Scheme and host must match as a whole, in either letter case; path, query and fragment do
    // not matter. A port, a user name, an empty host or a longer host that merely starts with app
    // makes the address foreign, and so does a blob: address wrapped around the program's own.
    const std::pair<const char*, bool> cases[] = {
        {"strikeloom://app/index.html", true},
        {"strikeloom://app/", true},
        {"strikeloom://app", true},
        {"strikeloom://app/assets/index-1a2b.js?x=1#top", true},
        {"STRIKELOOM://APP/index.html", true},
        {"strikeloom://other/index.html", false},
        {"strikeloom://app.evil.example/", false},
        {"strikeloom://evil.example/app/", false},
        {"strikeloom://app:8080/index.html", false},
        {"strikeloom://user@app/index.html", false},
        {"strikeloom-test://app/index.html", false},
        {"strikeloom:app/index.html", false},
        {"strikeloom:///app/index.html", false},
        {"http://app/index.html", false},
        {"https://strikeloom.app/", false},
        {"file:///usr/share/strikeloom/index.html", false},
        {"about:blank", false},
        {"data:text/html,<p>x</p>", false},
        {"blob:strikeloom://app/1234", false},
        {"javascript:alert(1)", false},
        {"", false},
        {"index.html", false},
    };
    for (const auto& [uri, own] : cases) EXPECT_EQ(is_own_origin(uri), own) << uri;
    EXPECT_FALSE(is_own_origin(std::string_view("strikeloom://app/\0evil", 22)));
}

TEST(Origin, PageAddresses) {
    EXPECT_EQ(page_uri("index.html"), "strikeloom://app/index.html");
    EXPECT_EQ(page_uri(""), "strikeloom://app/");
    // Ties the two functions together: an address built by page_uri has to pass the origin check.
    EXPECT_TRUE(is_own_origin(page_uri("status.html")));
}

TEST(Origin, WebLinksAreHttpOrHttpsWithAHost) {
    const std::pair<const char*, bool> cases[] = {
        {"https://example.com/", true}, {"http://example.com/path?q=1#f", true},
        {"HTTPS://EXAMPLE.COM", true},  {"https://", false},
        {"https:///path", false},       {"ftp://example.com/file", false},
        {"file:///etc/passwd", false},  {"mailto:someone@example.com", false},
        {"javascript:alert(1)", false}, {"strikeloom://app/index.html", false},
        {"data:text/html,x", false},    {"", false},
    };
    for (const auto& [uri, web] : cases) EXPECT_EQ(is_web_link(uri), web) << uri;
}

}  // namespace
