// One message path: what the page posts reaches the command layer the same
// way through the GTK window (the posted value, written out as JSON once),
// through a window whose web view hands the message over as JSON text, and
// as a console line; only the wording of a refusal is the sender's.
#include <gtest/gtest.h>

#include <jsc/jsc.h>

#include <optional>
#include <string>

#include "app/bridge/message_decoding.h"
#include "app/protocol/window_answers.h"
#include "app/protocol/window_request.h"
#include "app/shell/glib_ptr.h"
#include "commands/command_message.h"
#include "commands/commands.h"
#include "console/console.h"

#include "support/engine_fixture.h"

namespace strikeloom::testing {
namespace {

using app::adopt;
using app::Decoded;
using app::GCharPtr;
using app::GObjectPtr;

class MessagePaths : public EngineTest {
protected:
    GObjectPtr<JSCValue> value(const std::string& expression) {
        const std::string code = "(" + expression + ")";
        return adopt(jsc_context_evaluate(context.get(), code.c_str(), static_cast<gssize>(code.size())));
    }
    // The value as a web view that hands messages over as JSON text gives it.
    std::optional<std::string> json_text(JSCValue* v) {
        const GCharPtr json(jsc_value_to_json(v, 0));
        if (!json) return std::nullopt;
        return std::string(json.get());
    }
    // What the page is answered: the command's answer or the refusal.
    std::string answer(const std::optional<CommandCall>& call, const std::string& refusal) {
        if (!call) return refusal;
        return run_command(engine, *call).text;
    }
    GObjectPtr<JSCContext> context = adopt(jsc_context_new());
};

std::string deep(int levels, const std::string& wrap) {
    return "(() => { let v = []; for (let i = 1; i < " + std::to_string(levels) + "; ++i) v = [v]; return " + wrap +
           "; })()";
}

TEST_F(MessagePaths, BothWindowsAndTheConsoleGiveTheSameAnswers) {
    const std::string status = run_command(engine, "get_status", "{}").text;
    ASSERT_EQ(status.rfind(R"({"running":false,)", 0), 0u) << status;
    const std::string config_refusal = run_command(engine, "set_config", R"({"config":{"rate":5}})").text;
    struct Case {
        std::string page;     // what the page posts
        std::string window;   // what both windows answer
        std::string console;  // what the console answers the message's JSON text
    };
    const Case cases[] = {
        {"{cmd: 'get_status'}", status, status},
        {"{cmd: 'get_status', args: {}}", status, status},
        {"{cmd: 'set_capturing', args: {capturing: false}}", status, status},
        {"{cmd: 'set_config', args: {config: {rate: 5}}}", config_refusal, "error: " + config_refusal},
        {"{cmd: 'launch_missiles'}", R"(unknown command "launch_missiles")",
         R"(error: unknown command "launch_missiles")"},
        {"{cmd: 'start\\u0000x'}", R"(unknown command "start\u0000x")", R"(error: unknown command "start\u0000x")"},
        {"{cmd: 'get_status', args: 7}", "get_status: the arguments must be a JSON object, got 7",
         "error: get_status: the arguments must be a JSON object, got 7"},
        {"'get_status'", R"(a command is an object {cmd, args}, got "get_status")",
         R"(error: expected an object {"cmd": NAME, "args": {...}}, got "get_status")"},
        {"[1, 2]", "a command is an object {cmd, args}, got [1,2]",
         R"(error: expected an object {"cmd": NAME, "args": {...}}, got [1,2])"},
        {"{args: {}}", R"("cmd" must be the command's name, got undefined)", R"(error: the line has no "cmd")"},
        {"{cmd: 5}", R"("cmd" must be the command's name, got 5)", R"(error: "cmd" must be a string, got 5)"},
        // The page's values are described as it wrote them.
        {"{cmd: 1e-7}", R"("cmd" must be the command's name, got 1e-7)", R"(error: "cmd" must be a string, got 1e-07)"},
        // Members without a JSON form are left out, as JSON.stringify leaves them out.
        {"{cmd: 'get_status', args: undefined, extra: () => 1}", status, status},
        {"{cmd: 'get_status', args: {unknown: undefined}}", status, status},
        {"{cmd: 'get_status', args: () => 1}", status, status},
        {"{cmd: () => 1}", R"("cmd" must be the command's name, got undefined)", R"(error: the line has no "cmd")"},
        // A value is written out as JSON writes it: a String object as its
        // text, an object with toJSON as what that gives.
        {"{cmd: new String('get_status')}", status, status},
        {"new String('get_status')", R"(a command is an object {cmd, args}, got "get_status")",
         R"(error: expected an object {"cmd": NAME, "args": {...}}, got "get_status")"},
        {"{toJSON: () => ({cmd: 'launch'})}", R"(unknown command "launch")", R"(error: unknown command "launch")"},
        // 64 levels over the whole message: the arguments may nest 63.
        {deep(62, "{cmd: 'get_status', args: {deep: v}}"), status, status},
        {deep(63, "{cmd: 'get_status', args: {deep: v}}"), "get_status: the message is nested more than 64 levels deep",
         "error: the line is nested more than 64 levels deep"},
        {deep(64, "{cmd: v}"), std::string(R"("cmd" must be the command's name, got )") + std::string(57, '[') + "...",
         "error: the line is nested more than 64 levels deep"},
        // An unknown name's arguments are never looked at.
        {deep(100, "{cmd: 'nope', args: v}"), R"(unknown command "nope")",
         "error: the line is nested more than 64 levels deep"},
    };
    for (const Case& c : cases) {
        const GObjectPtr<JSCValue> posted = value(c.page);
        const Decoded<CommandCall> gtk = app::decode_command_message(posted.get());
        EXPECT_EQ(answer(gtk.message, gtk.error), c.window) << "GTK window: " << c.page;
        const std::optional<std::string> text = json_text(posted.get());
        ASSERT_TRUE(text) << c.page;
        const MessageDecoding webview = read_command_message(*text, Sender::Page);
        EXPECT_FALSE(webview.unreadable) << c.page;
        EXPECT_EQ(answer(webview.call, webview.refusal), c.window) << "JSON text: " << *text;
        EXPECT_EQ(console_answer(engine, *text), c.console) << "console: " << *text;
    }
}

// What has no JSON text at all reaches only the GTK window, which tells what
// it can from the value; a known command's arguments cannot be read then,
// whichever member is at fault.
TEST_F(MessagePaths, TheGtkWindowTellsWhatItCanOfAValueWithoutJson) {
    const std::pair<const char*, const char*> cases[] = {
        {"undefined", "a command is an object {cmd, args}, got undefined"},
        {"() => 1", "a command is an object {cmd, args}, got a function"},
        {"{cmd: 'start', args: {n: 10n}}", "start: the arguments cannot be read as JSON"},
        {"{cmd: 'start', extra: 10n}", "start: the arguments cannot be read as JSON"},
        {"(() => { const a = {}; a.self = a; return {cmd: 'start', args: a}; })()",
         "start: the arguments cannot be read as JSON"},
        {"{cmd: 10n}", R"("cmd" must be the command's name, got a value that JSON cannot hold)"},
        {"{cmd: 'nope', args: {n: 10n}}", R"(unknown command "nope")"},
    };
    for (const auto& [page, window] : cases) {
        const GObjectPtr<JSCValue> posted = value(page);
        const Decoded<CommandCall> gtk = app::decode_command_message(posted.get());
        EXPECT_EQ(answer(gtk.message, gtk.error), window) << page;
        EXPECT_FALSE(engine->status().running) << page;
    }
}

TEST_F(MessagePaths, BothWindowsReadTheWindowOperationsAlike) {
    const char* const cases[] = {
        "{op: 'setSize', width: 764.5, height: 534.4}",
        "{op: 'setMinSize', width: 780, height: 560}",
        "{op: 'setAlwaysOnTop', value: true}",
        "{op: 'close', width: 'ignored'}",
        "{op: 'pickPoint'}",
        "'close'",
        "{}",
        "{op: 3}",
        "{op: 'Close'}",
        "{op: 'center\\u0000'}",
        "{op: 'setSize', width: '800', height: 600}",
        "{op: 'setSize', width: 800, height: 40000}",
        "{op: 'setSize', width: NaN, height: 600}",
        "{op: 'setAlwaysOnTop', value: 'true'}",
        "{op: 'center', extra: undefined}",
    };
    for (const char* page : cases) {
        const GObjectPtr<JSCValue> posted = value(page);
        const Decoded<app::WindowRequest> gtk = app::decode_window_message(posted.get());
        const std::optional<std::string> text = json_text(posted.get());
        ASSERT_TRUE(text) << page;
        const app::WindowDecoding webview = app::read_window_message(*text);
        EXPECT_FALSE(webview.unreadable) << page;
        EXPECT_EQ(webview.refusal, gtk.error) << page;
        ASSERT_EQ(webview.request.has_value(), gtk.message.has_value()) << page;
        if (!gtk.message) continue;
        EXPECT_EQ(webview.request->op, gtk.message->op) << page;
        EXPECT_EQ(webview.request->width, gtk.message->width) << page;
        EXPECT_EQ(webview.request->height, gtk.message->height) << page;
        EXPECT_EQ(webview.request->value, gtk.message->value) << page;
    }
    // Members an operation does not take are never read, however deep.
    const app::WindowDecoding deep_extra =
        app::read_window_message(R"({"op":"center","extra":)" + std::string(100, '[') + std::string(100, ']') + "}");
    ASSERT_TRUE(deep_extra.request) << deep_extra.refusal;
    EXPECT_EQ(deep_extra.request->op, app::WindowOp::Center);
}

TEST(WindowAnswers, AreTheJsonTextThePageReads) {
    EXPECT_EQ(app::restored_size_answer(std::nullopt), "null");
    EXPECT_EQ(app::restored_size_answer(std::pair{820, 580}), R"({"width":820,"height":580})");
    EXPECT_EQ(app::picked_point_answer(-1920, 7), R"({"x":-1920,"y":7})");
}

}  // namespace
}  // namespace strikeloom::testing
