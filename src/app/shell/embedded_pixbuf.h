// An image compiled into the program (a PNG of shell_files.h) as a pixbuf.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "app/shell/embedded_file.h"
#include "app/shell/glib_ptr.h"

namespace strikeloom::app {

// None when the file does not restore or decode.
GObjectPtr<GdkPixbuf> pixbuf_of(const EmbeddedFile& file);

}  // namespace strikeloom::app
