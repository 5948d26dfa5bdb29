// The panel icon's images, drawn from the program's icon compiled into the
// shell: at rest, and during a run with a green dot (the page's default
// accent, with a dark rim) in its lower right quarter.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <span>
#include <vector>

#include "app/shell/embedded_file.h"
#include "app/shell/glib_ptr.h"

namespace strikeloom::app {

// An image in the form StatusNotifierItems carry: ARGB in network byte order.
struct PanelImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> argb;
};

// The icon at `size` pixels, with the run's dot when `running`; none when
// the shell holds no icon that decodes.
GObjectPtr<GdkPixbuf> panel_pixbuf(std::span<const EmbeddedFile> images, int size, bool running);

PanelImage argb_of(GdkPixbuf* pixbuf);

}  // namespace strikeloom::app
