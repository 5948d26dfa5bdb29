#include "app/exit/bounded_loop.h"

namespace strikeloom::app {

bool run_loop_for(GMainLoop* loop, guint timeout_ms) {
    struct Wait {
        GMainLoop* loop;
        guint timer = 0;  // 0 once it fired: its source is gone then
    } wait{loop};
    wait.timer = g_timeout_add(
        timeout_ms,
        [](gpointer w) -> gboolean {
            auto* self = static_cast<Wait*>(w);
            self->timer = 0;
            g_main_loop_quit(self->loop);
            return G_SOURCE_REMOVE;
        },
        &wait);
    g_main_loop_run(loop);
    if (wait.timer == 0) return false;
    g_source_remove(wait.timer);
    return true;
}

}  // namespace strikeloom::app
