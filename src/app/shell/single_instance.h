// One Strikeloom per session. The program claims its application id on the
// session bus before it creates its engine or its window: a second start
// finds the first there, asks it to present its window and ends. The running
// program answers the actions toggle, start and stop there as well (what
// `strikeloom --toggle` sends). Without a session bus every start runs on its
// own.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>

#include "app/shell/glib_ptr.h"
#include "app/shell/remote_action.h"

namespace strikeloom::app {

class SingleInstance {
public:
    enum class Claim {
        Primary,  // this process runs the program; others reach it on the bus
        Alone,    // no session bus (or it refused us): this process runs on its own
        Remote,   // another process runs it and was asked to present its window
    };

    SingleInstance();
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Registers on the session bus. Needs GTK initialised.
    Claim claim();

    // What a second start and the actions do once the window and the
    // engine exist. Those that come before (the main loop runs while the
    // rest of the program loads, with the window already showing) wait and
    // are done here: the window presented once, and the actions as the one
    // action that does what all of them did.
    void serve(std::function<void()> present, std::function<void(const std::string& action)> act);

private:
    void wait_for_action(const std::string& name);
    static void on_activate(GApplication*, gpointer self);
    static void on_action(GSimpleAction* action, GVariant*, gpointer self);

    GObjectPtr<GtkApplication> app_;
    std::function<void()> present_;
    std::function<void(const std::string&)> act_;
    bool waiting_present_ = false;               // a second start came
    std::optional<std::string> waiting_action_;  // what the actions that came add up to
};

}  // namespace strikeloom::app
