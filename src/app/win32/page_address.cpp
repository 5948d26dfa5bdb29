#include "app/win32/page_address.h"

#include <cctype>

namespace strikeloom::app {
namespace {

bool starts_with_nocase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

}  // namespace

std::string page_address(std::string_view path) {
    std::string uri(kPageOrigin);
    uri += '/';
    uri += path;
    return uri;
}

bool is_page_address(std::string_view uri) {
    return uri.size() > kPageOrigin.size() && uri.substr(0, kPageOrigin.size()) == kPageOrigin &&
           uri[kPageOrigin.size()] == '/';
}

std::optional<std::string> page_file_path(std::string_view uri) {
    if (!is_page_address(uri)) return std::nullopt;
    std::string_view path = uri.substr(kPageOrigin.size() + 1);
    if (const auto end = path.find_first_of("?#"); end != std::string_view::npos) path = path.substr(0, end);
    if (path.empty()) return std::string("index.html");
    return std::string(path);
}

bool is_browser_link(std::string_view uri) {
    std::string_view rest;
    if (starts_with_nocase(uri, "https://")) {
        rest = uri.substr(8);
    } else if (starts_with_nocase(uri, "http://")) {
        rest = uri.substr(7);
    } else {
        return false;
    }
    const auto host_end = rest.find_first_of("/?#");
    const std::string_view authority = rest.substr(0, host_end);
    // A host is there, and nothing in the address can end a command line.
    for (const char c : uri) {
        if (static_cast<unsigned char>(c) < 0x20 || c == '"') return false;
    }
    return !authority.empty() && authority.front() != '@' && authority.front() != ':';
}

}  // namespace strikeloom::app
