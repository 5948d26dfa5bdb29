#include "app/panel/panel_images.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "app/shell/embedded_pixbuf.h"

namespace strikeloom::app {
namespace {

constexpr guchar kDot[3] = {0x19, 0xc2, 0x33};
constexpr guchar kRim[3] = {0x0f, 0x0f, 0x0f};

guchar* pixel(GdkPixbuf* pixbuf, int x, int y) {
    return gdk_pixbuf_get_pixels(pixbuf) + static_cast<std::ptrdiff_t>(y) * gdk_pixbuf_get_rowstride(pixbuf) +
           static_cast<std::ptrdiff_t>(x) * gdk_pixbuf_get_n_channels(pixbuf);
}

void mark_running(GdkPixbuf* pixbuf) {
    const int width = gdk_pixbuf_get_width(pixbuf);
    const int height = gdk_pixbuf_get_height(pixbuf);
    const double radius = width * 0.22;
    const double centre_x = width - radius - 0.5;
    const double centre_y = height - radius - 0.5;
    const double rim = std::max(1.0, width / 16.0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double distance = std::hypot(x - centre_x, y - centre_y);
            if (distance > radius) continue;
            const guchar* colour = distance > radius - rim ? kRim : kDot;
            guchar* to = pixel(pixbuf, x, y);
            std::copy(colour, colour + 3, to);
            to[3] = 0xff;
        }
    }
}

}  // namespace

GObjectPtr<GdkPixbuf> panel_pixbuf(std::span<const EmbeddedFile> images, int size, bool running) {
    GObjectPtr<GdkPixbuf> source;
    for (const EmbeddedFile& file : images) {
        if (file.path.starts_with("icons/48/")) source = pixbuf_of(file);
    }
    if (!source) return nullptr;
    // With an alpha channel, which the dot is drawn into.
    const auto with_alpha = adopt(gdk_pixbuf_add_alpha(source.get(), FALSE, 0, 0, 0));
    if (!with_alpha) return nullptr;
    auto scaled = adopt(gdk_pixbuf_scale_simple(with_alpha.get(), size, size, GDK_INTERP_BILINEAR));
    if (scaled && running) mark_running(scaled.get());
    return scaled;
}

PanelImage argb_of(GdkPixbuf* pixbuf) {
    const int width = gdk_pixbuf_get_width(pixbuf);
    const int height = gdk_pixbuf_get_height(pixbuf);
    PanelImage out{width, height,
                   std::vector<unsigned char>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)};
    unsigned char* to = out.argb.data();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const guchar* in = pixel(pixbuf, x, y);
            *to++ = in[3];
            *to++ = in[0];
            *to++ = in[1];
            *to++ = in[2];
        }
    }
    return out;
}

}  // namespace strikeloom::app
