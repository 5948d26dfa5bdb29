// Opens web addresses with the desktop's default handler (the browser).
#pragma once

#include <gtk/gtk.h>

#include <string_view>

namespace strikeloom::app {

// Opens an http or https address; refuses (false) any other. The launch
// itself is asynchronous and its failure only logged.
bool open_link(GtkWindow* parent, std::string_view uri);

}  // namespace strikeloom::app
