// A bounded wait on a main loop: quit by its own source first or by its
// time limit first, it leaves no source behind and touches none that is
// gone (GLib says so as a critical message, fatal here).
#include <glib.h>

#include <gtest/gtest.h>

#include "app/exit/bounded_loop.h"

namespace strikeloom::app {
namespace {

TEST(BoundedLoop, EndsEitherWayWithoutCriticals) {
    g_log_set_always_fatal(static_cast<GLogLevelFlags>(G_LOG_FATAL_MASK | G_LOG_LEVEL_CRITICAL));
    struct Case {
        bool quit_by_source;
        guint timeout_ms;
    };
    for (const Case c : {Case{true, 600'000}, Case{false, 0}, Case{false, 1}}) {
        SCOPED_TRACE(c.timeout_ms);
        GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
        if (c.quit_by_source) {
            g_idle_add(
                [](gpointer l) -> gboolean {
                    g_main_loop_quit(static_cast<GMainLoop*>(l));
                    return G_SOURCE_REMOVE;
                },
                loop);
        }
        EXPECT_EQ(run_loop_for(loop, c.timeout_ms), c.quit_by_source);
        // Nothing of the wait is left to run later.
        EXPECT_FALSE(g_main_context_pending(nullptr));
        g_main_loop_unref(loop);
    }
}

}  // namespace
}  // namespace strikeloom::app
