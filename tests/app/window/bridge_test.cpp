// The command channel end to end: a script on the page calls the engine's
// commands through the real web view and gets the status text exactly as the
// command layer writes it; the page's local storage survives a restart.
#include <fstream>

#include "app/support/shell_fixture.h"

namespace strikeloom::testing {
namespace {

constexpr const char* kFreshStatus =
    R"({"running":false,"count":0,"elapsed":0.0,"actualCps":0.0,"targetCps":9.8,"intervalMs":102.0408163265306,"message":"Ready"})";

// A whole configuration record as the page sends it.
std::string config_literal(const std::string& changes) {
    return "{rate: 10, unit: 's', rateMode: 'rate', delayMs: 100, button: 'left', clickType: 'single', "
           "mode: 'toggle', inputType: 'mouse', keyVk: 0, hotkeyVk: 117, hotkeyCtrl: false, hotkeyShift: false, "
           "hotkeyAlt: false, clickLimit: 0, timeLimit: 0, dutyCycle: 0, variation: 0, cpsOffset: -0.2, "
           "cpsOffsetEnabled: true, keyUpper: false, failsafeCorner: false, failsafeEdge: false, keyLabel: 'None', "
           "hotkeyLabel: 'F6', " +
           changes + "}";
}

std::string command(const std::string& message) {
    return "return await outcome(window.webkit.messageHandlers.strikeloom.postMessage(" + message + "));";
}

TEST_F(ShellTest, PageScriptReceivesTheFreshEnginesStatusByteForByte) {
    auto shell = start_shell("status.html");
    const Json report = next_report(*shell, "status");
    EXPECT_EQ(report.value("type", ""), "string") << report.dump();
    EXPECT_EQ(report.value("text", ""), fresh_engine_status());
    EXPECT_EQ(report.value("text", ""), kFreshStatus);
}

TEST_F(ShellTest, CommandsAnswerWithTheStatusAndFailuresRejectWithTheirText) {
    auto shell = start_shell("main.html");
    next_report(*shell, "ready");

    struct Case {
        std::string message;
        bool ok;
        std::string expected;  // a part of the status text, or of the failure text
    };
    const Case cases[] = {
        {"{cmd: 'set_config', args: {config: " + config_literal("rate: 5") + "}}", true, R"("targetCps":4.8,)"},
        {"{cmd: 'toggle', args: {}}", true, R"({"running":true,)"},
        {"{cmd: 'toggle', args: {}}", true, R"("message":"Stopped"})"},
        {"{cmd: 'stop', args: {unused: [1, 2, 3]}}", true, R"({"running":false,)"},
        {"{cmd: 'set_capturing', args: {capturing: true}}", true, R"({"running":false,)"},
        {"{cmd: 'set_capturing', args: {capturing: false}}", true, R"({"running":false,)"},
        {"{cmd: 'set_capturing', args: {capturing: 'true'}}", false,
         R"(set_capturing: argument "capturing" must be true or false, got "true")"},
        {"{cmd: 'set_capturing', args: {}}", false, R"(set_capturing: missing argument "capturing")"},
        {"{cmd: 'set_config', args: {}}", false, R"(set_config: missing argument "config")"},
        {"{cmd: 'set_config', args: {config: {rate: 5}}}", false, "set_config: argument \"config\" is not a valid"},
        {"{cmd: 'launch_missiles', args: {}}", false, R"(unknown command "launch_missiles")"},
        // A name is read whole, as the console reads it.
        {"{cmd: 'start\\u0000x', args: {}}", false, R"(unknown command "start\u0000x")"},
        {"{cmd: 'toggle\\u0000'}", false, R"(unknown command "toggle\u0000")"},
        {"{cmd: 'get_status'}", true, R"({"running":false,)"},
        {"{cmd: 'get_status', args: 7}", false, "get_status: the arguments must be a JSON object"},
        {"'get_status'", false, "a command is an object {cmd, args}"},
        {"{args: {}}", false, R"("cmd" must be the command's name)"},
        {"(() => { let v = []; for (let i = 1; i < 1000; ++i) v = [v]; return {cmd: 'set_capturing', "
         "args: {capturing: v}}; })()",
         false, "set_capturing: the message is nested more than 64 levels deep"},
        // A failed set_config left the configuration of the first case.
        {"{cmd: 'get_status'}", true, R"("targetCps":4.8,)"},
    };
    for (const Case& c : cases) {
        const Json answer = run_in_page(*shell, command(c.message));
        ASSERT_TRUE(answer.value("ok", false)) << answer.dump();
        const Json& result = answer["value"];
        EXPECT_EQ(result.value("ok", !c.ok), c.ok) << c.message << " -> " << result.dump();
        const std::string text = c.ok ? result.value("value", "") : result.value("error", "");
        EXPECT_NE(text.find(c.expected), std::string::npos) << c.message << " -> " << text;
    }
}

TEST_F(ShellTest, SecondStartFindsWhatTheFirstStored) {
    {
        auto first = start_shell("main.html");
        next_report(*first, "ready");
        const Json stored = run_in_page(*first,
                                        "localStorage.setItem('strikeloom.cfg', JSON.stringify({kept: 'Grüße ✓'}));"
                                        "return localStorage.getItem('strikeloom.cfg');");
        ASSERT_EQ(stored["value"], R"({"kept":"Grüße ✓"})") << stored.dump();
        // Closed by the page, as its close button does, right after writing.
        first->write_line("0\twindow.webkit.messageHandlers.strikeloomWindow.postMessage({op: 'close'})");
        ASSERT_EQ(first->wait(), 0) << first->error_output();
        // What a user's session gives the web view's helpers: the time to
        // finish writing after the program has gone.
        EXPECT_TRUE(first->wait_for_group());
    }
    EXPECT_TRUE(std::filesystem::is_directory(home.path() / "data" / "strikeloom"));

    auto second = start_shell("main.html");
    next_report(*second, "ready");
    const Json found = run_in_page(*second, "return localStorage.getItem('strikeloom.cfg');");
    EXPECT_EQ(found["value"], R"({"kept":"Grüße ✓"})") << found.dump();
}

}  // namespace
}  // namespace strikeloom::testing
