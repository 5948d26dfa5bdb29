// The window shell tells the page when the engine's status changed without
// the page asking: a run that the hotkey started or stopped, and, after the
// window was minimised (when nothing is watched), whatever happened
// meanwhile, as soon as it shows again. A storm of command-line actions is
// told a few times, the last time with the state the storm left.
#include <gio/gio.h>

#include <string>

#include "app/support/shell_fixture.h"
#include "support/session_bus.h"

namespace strikeloom::testing {
namespace {

class StatusWatchTest : public ShellTest {
protected:
    void TearDown() override { x.xdotool({"keyup", "F6"}); }

    // The next time the page was told, with the status it then asked for.
    Json next_change(ChildProcess& shell, bool running) {
        const auto line = shell.next_line(
            [&](const std::string& l) {
                const Json j = Json::parse(l, nullptr, false);
                return j.is_object() && j.contains("report") && j["report"].is_object() &&
                       j["report"].value("kind", "") == "changed" &&
                       j["report"].value("text", "").find(running ? R"("running":true)" : R"("running":false)") !=
                           std::string::npos;
            },
            std::chrono::seconds(60));
        if (!line) {
            ADD_FAILURE() << "the page was not told of running=" << running << "\nstderr: " << shell.error_output();
            return Json::object();
        }
        return Json::parse(*line)["report"];
    }

    // Presses the default hotkey until the page is told of the change.
    Json press_hotkey(ChildProcess& shell, bool expect_running) {
        x.xdotool({"keydown", "F6"});
        Json change = next_change(shell, expect_running);
        x.xdotool({"keyup", "F6"});
        return change;
    }
};

TEST_F(StatusWatchTest, PageIsToldOfRunsTheHotkeyStartsAndStops) {
    auto shell = start_shell("main.html");
    next_report(*shell, "ready");
    const XWindow window = main_window();
    ASSERT_TRUE(window);
    // Clicks land on the bare root window.
    x.xdotool({"mousemove", "5", "5"});
    const Json listening = run_in_page(*shell, R"(
        window.addEventListener('strikeloom-status', async () => {
            const text = await window.webkit.messageHandlers.strikeloom.postMessage({cmd: 'get_status', args: {}});
            report({kind: 'changed', text});
        });
        return true;)");
    ASSERT_EQ(listening.value("ok", false), true) << listening.dump();

    press_hotkey(*shell, true);
    const Json stopped = press_hotkey(*shell, false);
    EXPECT_NE(stopped.value("text", "").find(R"("message":"Stopped")"), std::string::npos) << stopped.dump();

    // Minimised, the window is not watched; shown again, the page hears of
    // the run that started meanwhile.
    x.xdotool({"windowminimize", std::to_string(window)});
    ASSERT_TRUE(x.eventually([&] { return x.has_state(window, "_NET_WM_STATE_HIDDEN"); }));
    x.xdotool({"keydown", "F6"});
    const Json started = run_in_page(*shell, R"(
        for (;;) {
            const text = await window.webkit.messageHandlers.strikeloom.postMessage({cmd: 'get_status', args: {}});
            if (text.includes('"running":true')) return text;
            await new Promise((resolve) => setTimeout(resolve, 20));
        })");
    x.xdotool({"keyup", "F6"});
    ASSERT_EQ(started.value("ok", false), true) << started.dump();
    x.xdotool({"windowactivate", std::to_string(window)});
    next_change(*shell, true);

    press_hotkey(*shell, false);
}

// Sends `count` actions to the program on the bus at `address`, as fast as
// the bus takes them: all but the last without waiting for an answer, the
// last waiting for its own, so that every one has reached the program before
// the connection closes (the bus drops what a closed connection had not yet
// handed over).
bool send_actions(const std::string& address, const char* action, int count) {
    GError* error = nullptr;
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(address.c_str(),
                                                                  static_cast<GDBusConnectionFlags>(
                                                                      G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                      G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                                                  nullptr, nullptr, &error);
    if (!bus) {
        g_error_free(error);
        return false;
    }
    const auto body = [action] {
        return g_variant_new("(s@av@a{sv})", action, g_variant_new_array(G_VARIANT_TYPE_VARIANT, nullptr, 0),
                             g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0));
    };
    bool sent = true;
    for (int i = 0; i + 1 < count && sent; ++i) {
        GDBusMessage* call = g_dbus_message_new_method_call("app.strikeloom.Strikeloom", "/app/strikeloom/Strikeloom",
                                                            "org.gtk.Actions", "Activate");
        g_dbus_message_set_body(call, body());
        sent = g_dbus_connection_send_message(bus, call, G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr, nullptr);
        g_object_unref(call);
    }
    if (sent && count > 0) {
        GVariant* answer = g_dbus_connection_call_sync(bus, "app.strikeloom.Strikeloom", "/app/strikeloom/Strikeloom",
                                                       "org.gtk.Actions", "Activate", body(), nullptr,
                                                       G_DBUS_CALL_FLAGS_NONE, 60'000, nullptr, &error);
        if (answer) {
            g_variant_unref(answer);
        } else {
            g_error_free(error);
            sent = false;
        }
    }
    g_object_unref(bus);
    return sent;
}

TEST_F(StatusWatchTest, AStormOfActionsIsToldAFewTimesEndingWithItsLastState) {
    SessionBus bus;
    ASSERT_TRUE(bus.ready());
    env["DBUS_SESSION_BUS_ADDRESS"] = bus.address();
    x.xdotool({"mousemove", "5", "5"});  // clicks land on the bare root window
    auto shell = start_shell("main.html");
    next_report(*shell, "ready");
    ASSERT_TRUE(main_window());
    const Json listening = run_in_page(*shell, R"(
        window.told = 0;
        window.lastText = '';
        window.addEventListener('strikeloom-status', async () => {
            window.told += 1;
            window.lastText = await window.webkit.messageHandlers.strikeloom.postMessage({cmd: 'get_status', args: {}});
        });
        return true;)");
    ASSERT_EQ(listening.value("ok", false), true) << listening.dump();

    // 2001 toggles: a run goes on at the end of them.
    constexpr int kCalls = 2001;
    ASSERT_TRUE(send_actions(bus.address(), "toggle", kCalls));
    const auto page_shows = [&](const char* running) {
        return x.eventually(
            [&] {
                const Json shown = run_in_page(*shell, "return window.lastText;");
                return shown.value("value", "").find(running) != std::string::npos;
            },
            std::chrono::seconds(60));  // the storm's actions queue up on a loaded machine
    };
    EXPECT_TRUE(page_shows(R"("running":true)"))
        << "the page was not told of the run the storm left; it shows "
        << run_in_page(*shell, "return window.lastText;").dump() << " and the engine now says "
        << run_in_page(
               *shell,
               "return await window.webkit.messageHandlers.strikeloom.postMessage({cmd: 'get_status', args: {}});")
               .dump()
        << "\nstderr: " << shell->error_output();
    const Json told = run_in_page(*shell, "return window.told;");
    EXPECT_LT(told.value("value", kCalls), kCalls / 4) << "the page was told of every action";

    ASSERT_TRUE(send_actions(bus.address(), "stop", 1));
    EXPECT_TRUE(page_shows(R"("running":false)")) << "the page was not told that the run ended";
}

}  // namespace
}  // namespace strikeloom::testing
