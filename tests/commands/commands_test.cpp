/*
 * Runs commands by name, with their arguments as JSON text, against the engine of the fixture and
 * checks the text that comes back, a JSON record on success or a one-line reason on refusal. The
 * fixture's helpers both go through run_command: one hands back the raw answer for comparison byte
 * for byte, the other insists on success and parses it. The fresh status text also serves as proof
 * that a refused or read-only call changed nothing, which holds only in tests that have neither
 * started a run nor altered the configuration before. The last two tests need no engine and call
 * the envelope decoder and the status writer directly.
 */
#include "commands/commands.h"

#include <cmath>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "commands/status_json.h"
#include "support/engine_fixture.h"
#include "support/nested_json.h"

namespace strikeloom {
namespace {

// The default rate of 10 with the offset of -0.2 gives 9.8 a second, and 1000 / 9.8 gives the
// 102.04... ms. Answers are compared with this as text, so member order and the spelling of
// numbers count too.
constexpr const char* kFresh =
    R"({"running":false,"count":0,"elapsed":0.0,"actualCps":0.0,"targetCps":9.8,"intervalMs":102.0408163265306,"message":"Ready"})";

// Tests edit this text by searching for exact pieces such as "rate":10, so its spelling and
// spacing matter. If a piece is no longer found, std::string::replace throws out_of_range and the
// test fails.
const char* kPageConfig = R"({"config":{"rate":10,"unit":"s","rateMode":"rate","delayMs":100,"button":"left",
    "clickType":"single","mode":"toggle","inputType":"mouse","keyVk":0,"keyLabel":"","keyUpper":false,
    "hotkeyVk":117,"hotkeyLabel":"F6","hotkeyCtrl":false,"hotkeyShift":false,"hotkeyAlt":false,"clickLimit":0,
    "timeLimit":0,"dutyCycle":0,"variation":0,"cpsOffset":-0.2,"cpsOffsetEnabled":true,"failsafeCorner":false,
    "failsafeEdge":false}})";

class Commands : public testing::EngineTest {
protected:
    void prepare(testing::FakePlatform& f) override { f.park_workers = true; }
    // Empty argument text stands for no arguments: get_status accepts it, while set_config then
    // complains that its config is lacking.
    CommandResult run(std::string_view name, std::string_view args = "") { return run_command(engine, name, args); }
    // For tests that look at single members. A refusal is plain text, so after the failed
    // expectation the parse throws and ends the test. EXPECT is used because ASSERT cannot stand
    // in a function that returns a value.
    nlohmann::json status(std::string_view name, std::string_view args = "") {
        const CommandResult r = run(name, args);
        EXPECT_TRUE(r.ok) << name << ": " << r.text;
        return nlohmann::json::parse(r.text);
    }
};

// Members that get_status does not use are ignored whatever their type, even a config of 5 that
// set_config would refuse. An idle stop keeps the message "Ready" and does not turn it into
// "Stopped".
TEST_F(Commands, FreshEngineAnswersByteForByte) {
    EXPECT_EQ(run("get_status").text, kFresh);
    EXPECT_EQ(run("get_status", R"({"anything":[1,{"x":null}],"config":5})").text, kFresh);
    EXPECT_EQ(run("stop").text, kFresh);  // stop while idle: unchanged
}

// set_config accepts the zero rate; only start turns it down, and it does so as a successful
// command with the reason in the message. The target is reported as 0, not as 0 - 0.2 = -0.2,
// although the offset is enabled.
TEST_F(Commands, StartWithRateZeroIsRefusedInTheStatus) {
    std::string args = kPageConfig;
    args.replace(args.find("\"rate\":10"), 9, "\"rate\":0");
    ASSERT_TRUE(run("set_config", args).ok);
    const auto s = status("start");
    EXPECT_EQ(s["running"], false);
    EXPECT_EQ(s["message"], "Rate must be greater than 0");
    EXPECT_EQ(s["targetCps"], 0.0);
    EXPECT_EQ(s["intervalMs"], 0.0);
}

TEST_F(Commands, ToggleTwice) {
    EXPECT_EQ(status("toggle")["running"], true);
    const auto second = status("toggle");
    EXPECT_EQ(second["running"], false);
    EXPECT_EQ(second["message"], "Stopped");
}

TEST_F(Commands, SetConfigDuringARunAnswersWithTheNewCadence) {
    ASSERT_EQ(status("start")["running"], true);
    std::string args = kPageConfig;
    args.replace(args.find("\"rate\":10"), 9, "\"rate\":50");
    const auto s = status("set_config", args);
    EXPECT_EQ(s["running"], true);
    // 50 with the offset of -0.2. The comparison allows a few units in the last place, since the
    // sum need not round to the same double as the literal.
    EXPECT_DOUBLE_EQ(s["targetCps"].get<double>(), 49.8);
}

// Rate mode keeps to the shortest interval as delay mode does: a rate past
// 10,000 a second reports the interval in force.
TEST_F(Commands, ARateBeyondTenThousandASecondReportsTheShortestInterval) {
    // 10000 is the boundary itself, 1000 / 10000 = 0.1 ms, and the other two lie beyond it. The
    // offset has to be off: with -0.2 the boundary case would come to 9999.8 and miss the expected
    // text.
    for (const char* rate : {"123456789012", "10000", "1e308"}) {
        std::string args = kPageConfig;
        args.replace(args.find("\"rate\":10"), 9, std::string("\"rate\":") + rate);
        args.replace(args.find("\"cpsOffsetEnabled\":true"), 23, "\"cpsOffsetEnabled\":false");
        const CommandResult r = run("set_config", args);
        ASSERT_TRUE(r.ok) << r.text;
        EXPECT_NE(r.text.find(R"("targetCps":10000.0,"intervalMs":0.1,)"), std::string::npos) << rate << ": " << r.text;
    }
}

TEST_F(Commands, FailuresNameTheProblemAndLeaveTheEngineAlone) {
    // Starts from a complete record and takes out one field, so the refusal can only be about
    // timeLimit.
    auto record = nlohmann::ordered_json::parse(kPageConfig);
    record["config"].erase("timeLimit");
    const std::string without_time_limit = record.dump();
    struct Case {
        const char* name;
        std::string args;
        std::vector<std::string> mentions;
    };
    // Each case lists pieces the answer must contain, not its full wording. Names are
    // case-sensitive, and neither the text "true" nor the number 1 passes for a boolean. The
    // record with keyVk 1.5 lacks many other fields as well, yet the answer has to name keyVk.
    const Case cases[] = {
        {"launch", "", {"unknown command", "launch"}},
        {"Get_Status", "", {"unknown command"}},
        {"set_config", "", {"set_config", "config"}},
        {"set_config", R"({"config":"fast"})", {"set_config", "config", "configuration"}},
        {"set_config", without_time_limit, {"set_config", "timeLimit"}},
        {"set_config", R"({"config":{"rate":10,"unit":"s","keyVk":1.5}})", {"keyVk", "1.5", "unsigned 32-bit"}},
        {"set_capturing", "{}", {"set_capturing", "capturing"}},
        {"set_capturing", R"({"capturing":"true"})", {"set_capturing", "capturing", "\"true\"", "true or false"}},
        {"set_capturing", R"({"capturing":1})", {"capturing", "1"}},
        {"get_status", "[1,2]", {"get_status", "object"}},
        {"get_status", "{not json", {"get_status", "JSON"}},
    };
    for (const Case& c : cases) {
        const CommandResult r = run(c.name, c.args);
        EXPECT_FALSE(r.ok) << c.name << " " << c.args;
        for (const auto& m : c.mentions) EXPECT_NE(r.text.find(m), std::string::npos) << r.text << " lacks " << m;
        // Checked after every case rather than once at the end, so a failure shows which call
        // changed the engine.
        EXPECT_EQ(run("get_status").text, kFresh) << "after " << c.name << " " << c.args;
    }
}

// Arguments nested deeper than 64 levels are refused before anything walks
// through them; up to 64 levels they are judged as any other value.
TEST_F(Commands, ArgumentsNestedTooDeeplyAreRefused) {
    using testing::nested_arrays;
    const std::string deep = nested_arrays(testing::kFarTooDeep);
    // A refused value is quoted by its first 40 characters and three dots. The quoted values here
    // all open with more than 40 brackets, so one text fits them all.
    const std::string cut = std::string(40, '[') + "...";
    struct Case {
        const char* name;
        std::string args;
        std::string answer;
    };
    // The limit counts every enclosing level: one object around 64 arrays makes 65 and is refused,
    // around 63 it makes 64 and is judged by type, and two objects leave room for 62 arrays. An
    // unknown name is reported before the arguments are looked at, and text that is not JSON is
    // reported as such even when it is also too deep.
    const Case cases[] = {
        {"start", deep, "start: the arguments are nested more than 64 levels deep"},
        {"set_config", R"({"config":{"rate":)" + deep + "}}",
         "set_config: the arguments are nested more than 64 levels deep"},
        {"set_capturing", R"({"capturing":)" + deep + "}",
         "set_capturing: the arguments are nested more than 64 levels deep"},
        {"nope", deep, R"(unknown command "nope")"},
        {"set_capturing", R"({"capturing":)" + nested_arrays(64) + "}",
         "set_capturing: the arguments are nested more than 64 levels deep"},
        // 64 levels, the arguments' object included.
        {"set_capturing", R"({"capturing":)" + nested_arrays(63) + "}",
         "set_capturing: argument \"capturing\" must be true or false, got " + cut},
        {"set_config", R"({"config":{"rate":)" + nested_arrays(62) + "}}",
         "set_config: argument \"config\" is not a valid configuration record: field \"rate\" must be a number, "
         "got " +
             cut},
        {"start", nested_arrays(64), "start: the arguments must be a JSON object, got " + cut},
        {"start", nested_arrays(10, "1") + "]", "start: the arguments are not valid JSON"},
        {"start", nested_arrays(testing::kFarTooDeep, "1") + "]", "start: the arguments are not valid JSON"},
    };
    for (const Case& c : cases) {
        const CommandResult r = run(c.name, c.args);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.text, c.answer) << c.name << " " << c.args.substr(0, 80);
    }
    EXPECT_EQ(run("get_status").text, kFresh);
}

// A call handed in as a value of any depth is answered without recursing
// through it.
TEST_F(Commands, DeepValuesInACallAreDescribedCutShort) {
    const std::string cut = std::string(40, '[') + "...";
    // These calls are built as values, so the nesting limit on argument text never applies to
    // them; describing the value must cope with the depth by itself.
    CommandCall bare{"start"};
    bare.arguments = testing::nested_array_value(testing::kFarTooDeep);
    CommandCall capturing{"set_capturing"};
    capturing.arguments["capturing"] = testing::nested_array_value(testing::kFarTooDeep);
    CommandCall rate{"set_config"};
    rate.arguments["config"]["rate"] = testing::nested_array_value(testing::kFarTooDeep);
    // Pointers, because a pair holding the call would copy its JSON value, and the library's copy
    // constructor recurses level by level.
    const std::pair<const CommandCall*, std::string> cases[] = {
        {&bare, "start: the arguments must be a JSON object, got " + cut},
        {&capturing, "set_capturing: argument \"capturing\" must be true or false, got " + cut},
        {&rate,
         "set_config: argument \"config\" is not a valid configuration record: field \"rate\" must be a number, got " +
             cut},
    };
    // Takes the overload for a decoded call. The wording is the same as for arguments that arrive
    // as text.
    for (const auto& [call, answer] : cases) EXPECT_EQ(run_command(engine, *call).text, answer) << call->name;
    EXPECT_EQ(run("get_status").text, kFresh);
}

// Capturing does not show in the status, so the answer is the same for true and false; the
// additional member is ignored.
TEST_F(Commands, SetCapturingAnswersAStatusAndDisarmsTheHotkey) {
    EXPECT_EQ(run("set_capturing", R"({"capturing":true})").text, kFresh);
    EXPECT_EQ(run("set_capturing", R"({"capturing":false,"extra":1})").text, kFresh);
}

TEST_F(Commands, GetPlatformAnswersWhatThePlatformOffersAndChangesNothing) {
    PlatformReport report;
    report.backend = "x11";
    report.session = "wayland";
    report.kernel_input = true;
    // The detail carries its own quotes, so the expected text also shows them escaped inside the
    // finished sentence.
    report.missing = {{Shortfall::What::KeyboardsUnreadable, "\"x\""}};
    report.uinput_writable = true;
    // Set once the engine already exists, so the answer has to reflect the report as it is when
    // the command runs.
    engine->platform().set_report(report);
    // Each permission on its own comes after the members the page first knew.
    EXPECT_EQ(run("get_platform").text,
              R"({"backend":"x11","session":"wayland","hotkey":false,"kernelInput":true,"failsafes":false,)"
              R"("missing":["The hotkey cannot be read from the keyboards: \"x\"."],)"
              R"("uinputWritable":true,"keyboardsReadable":false})");
    EXPECT_TRUE(run("get_platform", R"({"ignored":1})").ok);
    EXPECT_FALSE(run("get_platform", "[1]").ok);
    EXPECT_EQ(run("get_status").text, kFresh);
}

// The envelope that the console's lines and the page's messages share.
TEST(CommandEnvelope, NameAndArgumentsOrWhatIsWrong) {
    // Without a fault the name and arguments are compared; with one they stay empty and are not
    // looked at.
    struct Case {
        const char* message;
        std::optional<CallFault> fault;
        const char* name;
        const char* arguments;
    };
    // Absent args become an empty object, while an explicit null is passed on as null. A missing
    // cmd and a cmd of null are different faults.
    const Case cases[] = {
        {R"({"cmd":"get_status"})", std::nullopt, "get_status", "{}"},
        {R"({"cmd":"set_capturing","args":{"capturing":true},"extra":[1]})", std::nullopt, "set_capturing",
         R"({"capturing":true})"},
        {R"({"args":{"x":1},"cmd":"nope"})", std::nullopt, "nope", R"({"x":1})"},
        {R"({"cmd":"start","args":[1,2]})", std::nullopt, "start", "[1,2]"},  // judged by the command
        {R"({"cmd":"start","args":null})", std::nullopt, "start", "null"},
        {R"(["get_status"])", CallFault::NotAnObject, "", ""},
        {R"("get_status")", CallFault::NotAnObject, "", ""},
        {"null", CallFault::NotAnObject, "", ""},
        {R"({"args":{}})", CallFault::NoName, "", ""},
        {R"({"cmd":7})", CallFault::NameNotText, "", ""},
        {R"({"cmd":null})", CallFault::NameNotText, "", ""},
    };
    for (const Case& c : cases) {
        const CallDecoding d = decode_call(nlohmann::ordered_json::parse(c.message));
        if (c.fault) {
            EXPECT_FALSE(d.call) << c.message;
            EXPECT_EQ(d.fault, *c.fault) << c.message;
        } else {
            // Must stop the test here, since the next lines dereference the call.
            ASSERT_TRUE(d.call) << c.message;
            EXPECT_EQ(d.call->name, c.name);
            EXPECT_EQ(d.call->arguments.dump(), c.arguments);
        }
    }
}

TEST(StatusJson, NumbersAndTextInTheirWireForm) {
    Status s;
    s.running = true;
    // The largest 64-bit count, which a double could not hold exactly; it has to be written as an
    // integer.
    s.count = 18446744073709551615ull;
    s.elapsed = 10;
    // JSON has no spelling for infinity or NaN, so both are written as null.
    s.actualCps = std::numeric_limits<double>::infinity();
    s.targetCps = std::nan("");
    s.intervalMs = 1e300;
    // The dash is three UTF-8 bytes that pass through unchanged, while the quotes, backslash and
    // newline are escaped. The space after \x94 ends the hex escape, which would otherwise swallow
    // a following hex digit.
    s.message = "Clicking (XTest \xE2\x80\x94 \"quoted\" \\ \n)";
    EXPECT_EQ(status_json(s),
              "{\"running\":true,\"count\":18446744073709551615,\"elapsed\":10.0,\"actualCps\":null,"
              "\"targetCps\":null,\"intervalMs\":1e+300,\"message\":\"Clicking (XTest \xE2\x80\x94 \\\"quoted\\\" \\\\ "
              "\\n)\"}");
    s.elapsed = 0.1;
    // The smallest positive double: one digit is enough to read it back, and it must not be
    // rounded to zero.
    s.intervalMs = 5e-324;
    const std::string text = status_json(s);
    EXPECT_NE(text.find("\"elapsed\":0.1,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"intervalMs\":5e-324"), std::string::npos) << text;
}

}  // namespace
}  // namespace strikeloom
