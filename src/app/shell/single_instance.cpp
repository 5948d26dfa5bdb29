#include "app/shell/single_instance.h"

#include <cstdio>
#include <utility>

#include "app/app_identity.h"

namespace strikeloom::app {

SingleInstance::SingleInstance() : app_(adopt(gtk_application_new(kApplicationId, G_APPLICATION_DEFAULT_FLAGS))) {
    g_signal_connect(app_.get(), "activate", G_CALLBACK(on_activate), this);
    for (const char* name : kInstanceActions) {
        const auto action = adopt(g_simple_action_new(name, nullptr));
        g_signal_connect(action.get(), "activate", G_CALLBACK(on_action), this);
        g_action_map_add_action(G_ACTION_MAP(app_.get()), G_ACTION(action.get()));
    }
}

SingleInstance::~SingleInstance() {
    // Only a program that fails at its start gets here while it holds the
    // name (the normal end leaves the process from inside): the name goes
    // with the process, and letting go of the application before that only
    // makes GLib warn that it was never unregistered.
    GApplication* app = G_APPLICATION(app_.get());
    if (g_application_get_is_registered(app) && !g_application_get_is_remote(app)) static_cast<void>(app_.release());
}

SingleInstance::Claim SingleInstance::claim() {
    GError* raw = nullptr;
    const bool registered = g_application_register(G_APPLICATION(app_.get()), nullptr, &raw);
    const GErrorPtr error(raw);
    if (!registered) {
        g_debug("not registered on the session bus (%s): running without a single instance",
                error ? error->message : "no reason given");
        return Claim::Alone;
    }
    GApplication* app = G_APPLICATION(app_.get());
    if (!g_application_get_is_remote(app)) {
        if (g_application_get_dbus_connection(app)) return Claim::Primary;
        g_debug("no session bus: running without a single instance");
        return Claim::Alone;
    }
    // Asks the running one to present its window, as a second start of any
    // program does: g_application_run sends the request, waits until it has
    // left and lets go of the bus (done any other way, GLib warns that the
    // program did not unregister).
    g_application_run(app, 0, nullptr);
    std::fprintf(stderr, "strikeloom: Strikeloom is already running; its window is brought to the front\n");
    return Claim::Remote;
}

void SingleInstance::serve(std::function<void()> present, std::function<void(const std::string&)> act) {
    present_ = std::move(present);
    act_ = std::move(act);
    // What came while the rest of the program loaded.
    if (std::exchange(waiting_present_, false)) present_();
    if (const auto action = std::exchange(waiting_action_, std::nullopt)) act_(*action);
}

void SingleInstance::wait_for_action(const std::string& name) {
    // Each action sets the running state (start, stop) or turns it over
    // (toggle), so any row of them does what one of them does, or nothing:
    // a storm of them while the program loads waits as one.
    if (name != "toggle" || !waiting_action_) {
        waiting_action_ = name;
    } else if (*waiting_action_ == "toggle") {
        waiting_action_.reset();
    } else {
        waiting_action_ = *waiting_action_ == "start" ? "stop" : "start";
    }
}

void SingleInstance::on_activate(GApplication*, gpointer self) {
    auto* instance = static_cast<SingleInstance*>(self);
    if (instance->present_) {
        instance->present_();
    } else {
        instance->waiting_present_ = true;
    }
}

void SingleInstance::on_action(GSimpleAction* action, GVariant*, gpointer self) {
    auto* instance = static_cast<SingleInstance*>(self);
    std::string name = g_action_get_name(G_ACTION(action));
    if (instance->act_) {
        instance->act_(name);
    } else {
        instance->wait_for_action(name);
    }
}

}  // namespace strikeloom::app
