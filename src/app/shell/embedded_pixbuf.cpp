#include "app/shell/embedded_pixbuf.h"

#include <optional>
#include <string>

namespace strikeloom::app {

GObjectPtr<GdkPixbuf> pixbuf_of(const EmbeddedFile& file) {
    const std::optional<std::string> png = decompress(file);
    if (!png) return nullptr;
    const auto loader = adopt(gdk_pixbuf_loader_new());
    if (!gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(png->data()), png->size(), nullptr) ||
        !gdk_pixbuf_loader_close(loader.get(), nullptr)) {
        return nullptr;
    }
    return share(gdk_pixbuf_loader_get_pixbuf(loader.get()));
}

}  // namespace strikeloom::app
