/*
 * Tests the line-based console on a live engine. run_console reads a stream to its end and writes
 * one reply line for each non-blank line, while console_answer gives the reply to a single line. A
 * failure becomes a line starting with "error: " and does not end the session. When the input
 * ends, a run still going is stopped and its button released.
 */
#include "console/console.h"

#include <sstream>

#include "support/engine_fixture.h"
#include "support/nested_json.h"

namespace strikeloom {
namespace {

class Console : public testing::EngineTest {};

TEST_F(Console, AnswersEveryNonBlankLineWithOneLine) {
    // Ten lines, two of them blank, so eight replies are due; six of those are errors.
    std::istringstream in(
        "{\"cmd\":\"get_status\"}\n"
        "\n"
        "   \n"
        "{\"cmd\":\"set_capturing\",\"args\":{\"capturing\":\"yes\"}}\n"
        "not json\n"
        "{\"args\":{}}\n"
        "[1]\n"
        "{\"cmd\":7}\n"
        "{\"cmd\":\"get_status\",\"args\":5}\n"
        "{\"cmd\":\"toggle\",\"args\":{}}\n");
    std::ostringstream out;
    run_console(engine, in, out);
    std::istringstream lines(out.str());
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);) got.push_back(line);
    ASSERT_EQ(got.size(), 8u) << out.str();
    // rfind with position 0 looks only at the start of the text, which makes it a prefix test.
    EXPECT_EQ(got[0].rfind("{\"running\":false,\"count\":0,", 0), 0u) << got[0];
    for (std::size_t i = 1; i <= 6; ++i) EXPECT_EQ(got[i].rfind("error: ", 0), 0u) << got[i];
    EXPECT_NE(got[1].find("capturing"), std::string::npos);
    EXPECT_NE(got[3].find("cmd"), std::string::npos);
    // The toggle must still work after six errors in a row.
    EXPECT_EQ(got[7].rfind("{\"running\":true,", 0), 0u) << got[7];
}

// A line nested deeper than 64 levels is refused before anything walks
// through it, wherever the depth is; a malformed line stays "not valid JSON".
TEST_F(Console, LinesNestedTooDeeplyAreRefused) {
    using testing::nested_arrays;
    const std::string deep = nested_arrays(testing::kFarTooDeep);
    const std::string too_deep = "error: the line is nested more than 64 levels deep";
    const std::string cut = std::string(40, '[') + "...";
    // Depth is counted over the whole line: the objects around "capturing" add two levels, so 62
    // arrays reach 64. The line is checked before its name is read, so an unknown command nested
    // too deeply is refused for its depth. Brackets left open remain invalid JSON.
    const std::pair<std::string, std::string> cases[] = {
        {deep, too_deep},
        {R"({"cmd":)" + deep + "}", too_deep},
        {R"({"cmd":"start","args":)" + deep + "}", too_deep},
        {R"({"cmd":"set_config","args":{"config":{"rate":)" + deep + "}}}", too_deep},
        {R"({"cmd":"set_capturing","args":{"capturing":)" + deep + "}}", too_deep},
        {R"({"cmd":"nope","args":)" + deep + "}", too_deep},
        {nested_arrays(65), too_deep},
        {nested_arrays(64), R"(error: expected an object {"cmd": NAME, "args": {...}}, got )" + cut},
        {R"({"cmd":)" + nested_arrays(63) + "}", "error: \"cmd\" must be a string, got " + cut},
        {R"({"cmd":"set_capturing","args":{"capturing":)" + nested_arrays(62) + "}}",
         "error: set_capturing: argument \"capturing\" must be true or false, got " + cut},
        {R"({"cmd":"nope","args":)" + nested_arrays(63) + "}", R"(error: unknown command "nope")"},
        {nested_arrays(testing::kFarTooDeep, "1") + "]", "error: the line is not valid JSON"},
        {std::string(testing::kFarTooDeep, '['), "error: the line is not valid JSON"},
    };
    for (const auto& [line, answer] : cases) EXPECT_EQ(console_answer(engine, line), answer) << line.substr(0, 80);
    EXPECT_EQ(console_answer(engine, R"({"cmd":"get_status"})").rfind("{\"running\":false,\"count\":0,", 0), 0u);
}

TEST_F(Console, EndOfInputStopsTheRunAndWaitsForItsRelease) {
    Config c;
    c.dutyCycle = 90;  // the button is down most of the time
    engine->apply_config(c);
    EXPECT_EQ(console_answer(engine, "{\"cmd\":\"start\"}").rfind("{\"running\":true,", 0), 0u);
    // Makes sure that the worker is really clicking before the input ends.
    ASSERT_TRUE(testing::eventually([&] { return engine->status().count > 3; }));
    // With no lines to answer, run_console has only the stop to carry out.
    std::istringstream in("");
    std::ostringstream out;
    run_console(engine, in, out);
    EXPECT_EQ(out.str(), "");
    EXPECT_FALSE(engine->status().running);
    // The worker has ended, or (on a machine too loaded for the console's
    // wait) what it holds was released for it.
    EXPECT_TRUE(fake->tunings_alive() == 0 || fake->release_held_calls() == 1);
    // The events are read only after the workers have ended, so none can be added behind the last
    // one.
    ASSERT_TRUE(testing::workers_ended(*engine));
    const auto ev = fake->events();
    ASSERT_FALSE(ev.empty());
    // The last event must be a release, or a button would stay pressed after the console has gone.
    EXPECT_EQ(ev.back().kind, testing::InputEvent::Release);
}

}  // namespace
}  // namespace strikeloom
