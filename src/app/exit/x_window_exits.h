// The window's ends from the X side, on an X11 display. Both take the way
// out, so that nothing a run holds stays down:
// - the window's connection is closed (xkill, `xdotool windowkill`): what a
//   run holds is released through the run's own connection, which still
//   works, then the process ends with status 1 (GTK cannot go on, nor can the
//   storage flush that needs its main loop);
// - the window is destroyed by another client (`xdotool windowclose`): the
//   normal way out, as closing it does.
#pragma once

#include <gtk/gtk.h>

#include "app/exit/exit_path.h"

namespace strikeloom::app {

// Watches `window`'s display and the window itself; does nothing on a
// display other than X11. `exit` outlives the process's main loop.
void watch_x_window_exits(GtkWindow* window, ExitPath& exit);

}  // namespace strikeloom::app
