#include "app/view/page_scheme.h"

#include <cstring>
#include <memory>

#include "app/shell/glib_ptr.h"
#include "app/view/origin.h"

namespace strikeloom::app {
namespace {

void finish_not_found(WebKitURISchemeRequest* request) {
    GErrorPtr error(g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "%s is not part of Strikeloom's page",
                                webkit_uri_scheme_request_get_uri(request)));
    webkit_uri_scheme_request_finish_error(request, error.get());
}

void serve(WebKitURISchemeRequest* request, gpointer data) {
    const auto& files = *static_cast<std::span<const EmbeddedFile>*>(data);
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    const char* path = webkit_uri_scheme_request_get_path(request);
    if (!uri || !is_own_origin(uri) || !path) return finish_not_found(request);
    const EmbeddedFile* file = find_file(files, table_path(path));
    if (!file) return finish_not_found(request);
    std::optional<std::string> body = decompress(*file);
    if (!body) return finish_not_found(request);

    auto* text = new std::string(std::move(*body));
    const GBytesPtr bytes(g_bytes_new_with_free_func(
        text->data(), text->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, text));
    const auto stream = adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
    const auto response =
        adopt(webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(g_bytes_get_size(bytes.get()))));
    webkit_uri_scheme_response_set_status(response.get(), 200, nullptr);
    const std::string mime(file->mime);
    webkit_uri_scheme_response_set_content_type(response.get(), mime.c_str());
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

std::string table_path(std::string_view request_path) {
    while (!request_path.empty() && request_path.front() == '/') request_path.remove_prefix(1);
    if (request_path.empty()) return "index.html";
    const std::string escaped(request_path);
    GCharPtr plain(g_uri_unescape_string(escaped.c_str(), nullptr));
    if (!plain) return {};  // a broken escape or an escaped NUL
    return plain.get();
}

void register_page_scheme(WebKitWebContext* context, std::span<const EmbeddedFile> files) {
    const std::string scheme(kPageScheme);
    auto* table = new std::span<const EmbeddedFile>(files);
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve, table,
                                           [](gpointer p) { delete static_cast<std::span<const EmbeddedFile>*>(p); });
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace strikeloom::app
