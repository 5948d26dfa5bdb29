// The MIME type a file is served with, from the end of its name. Text types
// name their encoding: the page's files are UTF-8.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace strikeloom::embed {

// Looks up the last extension of the file name, ignoring case: "app.js.map" is served as ".map",
// application/json. The file itself is never opened.
inline std::string mime_type(std::string_view path) {
    struct Entry {
        std::string_view ext;
        std::string_view type;
    };
    // Extensions here need the leading dot and lower case, since the name's extension is lowered
    // before the comparison.
    static constexpr Entry kTypes[] = {
        {".html", "text/html; charset=utf-8"},
        {".htm", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".map", "application/json"},
        {".webmanifest", "application/manifest+json"},
        {".txt", "text/plain; charset=utf-8"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".gif", "image/gif"},
        {".webp", "image/webp"},
        {".avif", "image/avif"},
        {".ico", "image/x-icon"},
        {".ttf", "font/ttf"},
        {".otf", "font/otf"},
        {".woff", "font/woff"},
        {".woff2", "font/woff2"},
        {".wasm", "application/wasm"},
    };
    // Directories are cut off first, so the dot in "v1.2/LICENSE" is not taken for the start of an
    // extension.
    const auto slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = name.rfind('.');
    // A name whose only dot comes first, such as ".html", is a hidden file without an extension.
    if (dot != std::string_view::npos && dot != 0) {
        std::string ext(name.substr(dot));
        std::transform(ext.begin(), ext.end(), ext.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        for (const Entry& e : kTypes) {
            // The whole extension must match, so ".js" cannot catch ".json" and the order of the
            // entries does not matter.
            if (e.ext == ext) return std::string(e.type);
        }
    }
    // Reached with no extension, an unlisted one or a bare final dot.
    return "application/octet-stream";
}

}  // namespace strikeloom::embed
