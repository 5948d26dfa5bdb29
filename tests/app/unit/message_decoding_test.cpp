// Reading the page's messages: the values come from a real JavaScriptCore
// context, as the web view hands them over.
#include <gtest/gtest.h>

#include <jsc/jsc.h>

#include <string>

#include "app/bridge/message_decoding.h"
#include "app/shell/glib_ptr.h"
#include "commands/commands.h"

namespace {

using namespace strikeloom::app;
using strikeloom::CommandCall;

// Turns a JavaScript expression into a JSCValue, decodes it as a command or a window request, and
// compares either the decoded message or the exact wording of the refusal. Accepted cases use
// ASSERT on the message because the lines after it dereference it; refusals use EXPECT, so the
// remaining rows of a table still run. GoogleTest builds a new fixture for each test, so script
// state does not pass from one test to the next.
class MessageDecoding : public ::testing::Test {
protected:
    // The parentheses make the text an expression: a bare {cmd: 'x'} would be parsed as a block
    // with a label. The caller owns the returned reference. In the loops below it is a temporary
    // released at the end of the declaration, so a Decoded must not point into the value it was
    // read from.
    GObjectPtr<JSCValue> value(const char* expression) {
        const std::string code = std::string("(") + expression + ")";
        return adopt(jsc_context_evaluate(context.get(), code.c_str(), static_cast<gssize>(code.size())));
    }
    GObjectPtr<JSCContext> context = adopt(jsc_context_new());
};

TEST_F(MessageDecoding, CommandsCarryTheirNameAndArgumentsAsJson) {
    struct Case {
        const char* message;
        const char* name;
        const char* arguments;
    };
    // Missing args become {}, while an explicit null stays null, and a member such as extra is
    // ignored. The set_config row also fixes the key order: rate, unit, keyVk comes back as the
    // page wrote it, so a JSON type that sorts its keys would fail here.
    const Case cases[] = {
        {"{cmd: 'get_status', args: {}}", "get_status", "{}"},
        {"{cmd: 'get_status'}", "get_status", "{}"},
        {"{cmd: 'set_capturing', args: {capturing: true}}", "set_capturing", R"({"capturing":true})"},
        {"{cmd: 'set_config', args: {config: {rate: 12.5, unit: 's', keyVk: 65}}}", "set_config",
         R"({"config":{"rate":12.5,"unit":"s","keyVk":65}})"},
        // The command layer judges names and arguments, not the channel.
        {"{cmd: 'no_such_command', args: {}}", "no_such_command", "{}"},
        {"{cmd: 'start', args: [1, 2]}", "start", "[1,2]"},
        {"{cmd: 'start', args: 'text'}", "start", R"("text")"},
        {"{cmd: 'start', args: null, extra: 1}", "start", "null"},
    };
    for (const Case& c : cases) {
        const Decoded<CommandCall> decoded = decode_command_message(value(c.message).get());
        ASSERT_TRUE(decoded.message) << c.message << ": " << decoded.error;
        EXPECT_EQ(decoded.message->name, c.name) << c.message;
        EXPECT_EQ(decoded.message->arguments.dump(), c.arguments) << c.message;
    }
}

TEST_F(MessageDecoding, MalformedCommandsAreRefusedWithAReason) {
    // The shape is checked first, then cmd. An array is refused even though JavaScript counts it
    // as an object, and a misspelt member reads the same as a missing one. The offending value is
    // quoted as JSON, with undefined kept apart from null.
    const std::pair<const char*, const char*> cases[] = {
        {"'get_status'", "a command is an object {cmd, args}, got \"get_status\""},
        {"42", "a command is an object {cmd, args}, got 42"},
        {"null", "a command is an object {cmd, args}, got null"},
        {"undefined", "a command is an object {cmd, args}, got undefined"},
        {"[{cmd: 'get_status'}]", "a command is an object {cmd, args}, got [{\"cmd\":\"get_status\"}]"},
        {"{}", "\"cmd\" must be the command's name, got undefined"},
        {"{cmd: 5}", "\"cmd\" must be the command's name, got 5"},
        {"{cmd: ['get_status']}", "\"cmd\" must be the command's name, got [\"get_status\"]"},
        {"{command: 'get_status'}", "\"cmd\" must be the command's name, got undefined"},
    };
    for (const auto& [message, error] : cases) {
        const Decoded<CommandCall> decoded = decode_command_message(value(message).get());
        EXPECT_FALSE(decoded.message) << message;
        EXPECT_EQ(decoded.error, error) << message;
    }
}

// A message nested more than 64 levels deep, counted over the whole message
// as a console line is, is refused before anything walks through it; a
// value with no JSON form at all (JavaScriptCore gives up on stringifying
// it) cannot be read.
TEST_F(MessageDecoding, ArgumentsNestedTooDeeplyAreRefused) {
    // Builds a script giving v as exactly that many arrays inside each other: v starts as one, and
    // the loop adds levels - 1 more, so 3 gives [[[]]]. The wrap text is placed after return and
    // refers to v by name.
    const auto nested = [](int levels, const char* wrap) {
        return std::string("(() => { let v = []; for (let i = 1; i < ") + std::to_string(levels) +
               "; ++i) v = [v]; return " + wrap + "; })()";
    };
    // The message object and the args object count as levels too. With capturing: v, 63 arrays
    // make 63 + 2 = 65, the first depth refused. At 30000 JavaScriptCore still produces JSON and
    // the depth is reported; at 200000 it produces none, so the reason changes. The command's name
    // leads the refusal in both cases.
    const std::pair<std::string, const char*> refused[] = {
        {nested(65, "{cmd: 'start', args: v}"), "start: the message is nested more than 64 levels deep"},
        {nested(64, "{cmd: 'set_capturing', args: {capturing: v}}"),
         "set_capturing: the message is nested more than 64 levels deep"},
        {nested(63, "{cmd: 'set_capturing', args: {capturing: v}}"),
         "set_capturing: the message is nested more than 64 levels deep"},
        {nested(30000, "{cmd: 'set_config', args: {config: {rate: v}}}"),
         "set_config: the message is nested more than 64 levels deep"},
        {nested(200000, "{cmd: 'set_capturing', args: {capturing: v}}"),
         "set_capturing: the arguments cannot be read as JSON"},
    };
    for (const auto& [message, error] : refused) {
        const Decoded<CommandCall> decoded = decode_command_message(value(message.c_str()).get());
        EXPECT_FALSE(decoded.message) << message;
        EXPECT_EQ(decoded.error, error) << message;
    }
    // 64 levels, the message's object included: read as they are.
    const Decoded<CommandCall> decoded =
        decode_command_message(value(nested(62, "{cmd: 'set_capturing', args: {capturing: v}}").c_str()).get());
    ASSERT_TRUE(decoded.message) << decoded.error;
    // 62 arrays plus the args object and the message object make exactly 64. The dump shows one
    // object around the brackets, since the message's own object is not part of the arguments.
    EXPECT_EQ(decoded.message->arguments.dump(),
              R"({"capturing":)" + std::string(62, '[') + std::string(62, ']') + "}");
}

// Names are read whole: a NUL inside does not cut a name to the known one
// before it (the command layer then refuses it as an unknown command).
TEST_F(MessageDecoding, NamesAreReadWithTheirLength) {
    using namespace std::string_literals;
    // The doubled backslash leaves the escape for JavaScript to resolve, so the script text itself
    // holds no NUL. The expected names need the s suffix: "start\0x"s has 7 characters, while a
    // plain literal would be compared only up to the NUL. The grüße name is split in two because
    // the e would otherwise be taken as another digit of the \x9F escape.
    const std::pair<const char*, std::string> commands[] = {
        {"{cmd: 'start\\u0000x'}", "start\0x"s},
        {"{cmd: 'start\\u0000'}", "start\0"s},
        {"{cmd: '\\u0000start'}", "\0start"s},
        {"{cmd: 'toggle\\u0000', args: {}}", "toggle\0"s},
        {"{cmd: 'gr\\u00fc\\u00dfe'}",
         "gr\xC3\xBC\xC3\x9F"
         "e"s},
        // Arguments that would be refused for a command are left to the
        // command layer when the name is none.
        {"(() => { let v = []; for (let i = 1; i < 100; ++i) v = [v]; return {cmd: 'start\\u0000', args: v}; })()",
         "start\0"s},
    };
    for (const auto& [message, name] : commands) {
        const Decoded<CommandCall> decoded = decode_command_message(value(message).get());
        ASSERT_TRUE(decoded.message) << message << ": " << decoded.error;
        EXPECT_EQ(decoded.message->name, name) << message;
        EXPECT_FALSE(strikeloom::is_command_name(decoded.message->name)) << message;
    }
    const std::pair<const char*, const char*> operations[] = {
        {"{op: 'close\\u0000x'}", R"(unknown window operation "close\u0000x")"},
        {"{op: 'center\\u0000'}", R"(unknown window operation "center\u0000")"},
        {"{op: 'setSize\\u0000', width: 800, height: 600}", R"(unknown window operation "setSize\u0000")"},
    };
    for (const auto& [message, error] : operations) {
        const Decoded<WindowRequest> decoded = decode_window_message(value(message).get());
        EXPECT_FALSE(decoded.message) << message;
        EXPECT_EQ(decoded.error, error) << message;
    }
}

TEST_F(MessageDecoding, WindowOperations) {
    struct Case {
        const char* message;
        WindowOp op;
        int width;
        int height;
        bool value;
    };
    // Sizes are rounded to the nearest pixel: 764.5 gives 765 and 534.4 gives 534. Both ends of
    // the range, 1 and 32767, are accepted. Operations without a size or a flag leave those fields
    // at 0 and false, and close does not even look at the type of the width it is sent.
    const Case cases[] = {
        {"{op: 'setSize', width: 820, height: 580}", WindowOp::SetSize, 820, 580, false},
        {"{op: 'setSize', width: 764.5, height: 534.4}", WindowOp::SetSize, 765, 534, false},
        {"{op: 'setSize', width: 1, height: 32767}", WindowOp::SetSize, 1, 32767, false},
        {"{op: 'center'}", WindowOp::Center, 0, 0, false},
        {"{op: 'setMinSize', width: 780, height: 560}", WindowOp::SetMinSize, 780, 560, false},
        {"{op: 'setAlwaysOnTop', value: true}", WindowOp::SetAlwaysOnTop, 0, 0, true},
        {"{op: 'setAlwaysOnTop', value: false}", WindowOp::SetAlwaysOnTop, 0, 0, false},
        {"{op: 'minimize'}", WindowOp::Minimize, 0, 0, false},
        {"{op: 'close', width: 'ignored'}", WindowOp::Close, 0, 0, false},
        {"{op: 'startDragging'}", WindowOp::StartDragging, 0, 0, false},
        {"{op: 'toggleMaximize'}", WindowOp::ToggleMaximize, 0, 0, false},
        {"{op: 'pickPoint'}", WindowOp::PickPoint, 0, 0, false},
        {"{op: 'restoredSize'}", WindowOp::RestoredSize, 0, 0, false},
    };
    for (const Case& c : cases) {
        const Decoded<WindowRequest> decoded = decode_window_message(value(c.message).get());
        ASSERT_TRUE(decoded.message) << c.message << ": " << decoded.error;
        EXPECT_EQ(decoded.message->op, c.op) << c.message;
        EXPECT_EQ(decoded.message->width, c.width) << c.message;
        EXPECT_EQ(decoded.message->height, c.height) << c.message;
        EXPECT_EQ(decoded.message->value, c.value) << c.message;
    }
}

TEST_F(MessageDecoding, AnyOtherWindowRequestIsRefused) {
    // Operation names are case-sensitive, and neither '800' nor 1 is converted to the type wanted.
    // NaN and Infinity pass the check for a number and fail the one for the range; they are
    // reported as null because JSON has no form for them.
    const std::pair<const char*, const char*> cases[] = {
        {"'close'", "a window operation is an object {op, ...}, got \"close\""},
        {"null", "a window operation is an object {op, ...}, got null"},
        {"{}", "\"op\" must name a window operation, got undefined"},
        {"{op: 3}", "\"op\" must name a window operation, got 3"},
        {"{op: 'setTitle', title: 'x'}", "unknown window operation \"setTitle\""},
        {"{op: 'setPosition', x: 0, y: 0}", "unknown window operation \"setPosition\""},
        {"{op: 'Close'}", "unknown window operation \"Close\""},
        {"{op: 'setSize', width: 800}", "setSize: \"height\" must be a number of pixels, got undefined"},
        {"{op: 'setSize', width: '800', height: 600}", "setSize: \"width\" must be a number of pixels, got \"800\""},
        {"{op: 'setSize', width: 0, height: 600}", "setSize: \"width\" must be between 1 and 32767, got 0"},
        {"{op: 'setSize', width: -5, height: 600}", "setSize: \"width\" must be between 1 and 32767, got -5"},
        {"{op: 'setSize', width: 800, height: 40000}", "setSize: \"height\" must be between 1 and 32767, got 40000"},
        {"{op: 'setSize', width: NaN, height: 600}", "setSize: \"width\" must be between 1 and 32767, got null"},
        {"{op: 'setMinSize', width: Infinity, height: 600}",
         "setMinSize: \"width\" must be between 1 and 32767, got null"},
        {"{op: 'setAlwaysOnTop'}", "setAlwaysOnTop: \"value\" must be true or false, got undefined"},
        {"{op: 'setAlwaysOnTop', value: 1}", "setAlwaysOnTop: \"value\" must be true or false, got 1"},
        {"{op: 'setAlwaysOnTop', value: 'true'}", "setAlwaysOnTop: \"value\" must be true or false, got \"true\""},
    };
    for (const auto& [message, error] : cases) {
        // A refused request must carry no message at all, so a setSize with a good width and a bad
        // height cannot be applied in part.
        const Decoded<WindowRequest> decoded = decode_window_message(value(message).get());
        EXPECT_FALSE(decoded.message) << message;
        EXPECT_EQ(decoded.error, error) << message;
    }
}

}  // namespace
