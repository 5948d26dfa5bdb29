/*
 * Feeds lines of JSON commands to the console in the test's own process and checks its answers.
 * Some tests send whole inputs through run_console over string streams, where the number and order
 * of answers matter; others put a single line to console_answer or arguments to run_command, and
 * one drives read_line alone with a small limit. The engine comes from the fixture and keeps its
 * state from one line to the next, so a started run shows in later answers until something stops
 * it. The last test relies on that: it starts a run through console_answer, then gives run_console
 * an empty input on the same engine.
 */
#include "console/console.h"

#include <sstream>
#include <string>
#include <vector>

#include "commands/commands.h"

#include "support/engine_fixture.h"
#include "support/nested_json.h"

namespace strikeloom {
namespace {

class Console : public testing::EngineTest {};

// Runs the console over the whole input and returns its output split at line ends. run_console
// returns once the input ends, so the output is complete before it is split; an empty output line
// would count as an answer too and upset the sizes the tests check.
std::vector<std::string> answers_to(const std::shared_ptr<Engine>& engine, const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out;
    run_console(engine, in, out);
    std::istringstream lines(out.str());
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);) got.push_back(line);
    return got;
}

TEST_F(Console, AnswersEveryNonBlankLineWithOneLine) {
    // Ten lines go in and two of them are blank (one empty, one only spaces), so eight answers
    // come out: the status, six errors, and the toggle's status.
    const std::vector<std::string> got = answers_to(engine,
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
    // An ASSERT, since the checks below index up to got[7].
    ASSERT_EQ(got.size(), 8u);
    EXPECT_EQ(got[0].rfind("{\"running\":false,\"count\":0,", 0), 0u) << got[0];
    for (std::size_t i = 1; i <= 6; ++i) EXPECT_EQ(got[i].rfind("error: ", 0), 0u) << got[i];
    EXPECT_NE(got[1].find("capturing"), std::string::npos);
    EXPECT_NE(got[3].find("cmd"), std::string::npos);
    // The toggle after six refused lines still starts a run: an error ends neither the console nor
    // the reading of its input.
    EXPECT_EQ(got[7].rfind("{\"running\":true,", 0), 0u) << got[7];
}

// A line nested deeper than 64 levels is refused before anything walks
// through it, wherever the depth is; a malformed line stays "not valid JSON".
TEST_F(Console, LinesNestedTooDeeplyAreRefused) {
    using testing::nested_arrays;
    const std::string deep = nested_arrays(testing::kFarTooDeep);
    const std::string too_deep = "error: the line is nested more than 64 levels deep";
    const std::string cut = std::string(40, '[') + "...";
    // Every enclosing object counts as a level: 64 bare arrays pass the depth check, but only 63
    // inside "cmd" or "args", and 62 inside "args" and "capturing". Those lines get the ordinary
    // error for their content, with the quoted value cut after 40 characters. The last two cases
    // are far too deep and malformed as well, one by an extra bracket and one never closed, and
    // there the malformed text decides the answer.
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
    // Still idle with a count of 0: the refused line that named "start" began no run.
    EXPECT_EQ(console_answer(engine, R"({"cmd":"get_status"})").rfind("{\"running\":false,\"count\":0,", 0), 0u);
}

// A NUL byte ends nothing: the line that holds one is answered with an
// error, and no command of it runs.
TEST_F(Console, ALineWithANulByteIsAnsweredWithAnError) {
    // Built by length and character, because a string made from a plain literal would end at the
    // NUL and be empty.
    const std::string nul(1, '\0');
    const auto got = answers_to(engine, R"({"cmd":"toggle"})" + nul + R"({"cmd":"toggle"})" + "\n" + R"({"cmd":"to)" +
                                            nul + R"(ggle"})" + "\n" + nul + "\n" + R"({"cmd":"get_status"})" + "\n");
    ASSERT_EQ(got.size(), 4u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(got[i], "error: the line holds a NUL byte, which JSON text cannot") << i;
    EXPECT_EQ(got[3].rfind(R"({"running":false,"count":0,)", 0), 0u) << got[3];
    // Two toggles in a row would also leave "running" false, so the status alone does not prove
    // that neither ran; no injector built does.
    EXPECT_EQ(fake->injectors_built.load(), 0);
}

// "cmd" (or "args") given twice: the last one, as JavaScript and Python
// read such an object.
TEST_F(Console, ADuplicateCmdTakesTheLast) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"cmd":"stop","cmd":"start"})", R"({"running":true,)"},
        {R"({"cmd":"start","cmd":"stop"})", R"({"running":false,)"},
        {R"({"cmd":"get_status","cmd":"nope"})", R"(error: unknown command "nope")"},
        {R"({"cmd":"nope","cmd":"get_status"})", R"({"running":false,)"},
        {R"({"cmd":"start","cmd":7})", "error: \"cmd\" must be a string, got 7"},
        {R"({"cmd":"set_capturing","args":{"capturing":1},"args":{"capturing":false}})", R"({"running":false,)"},
    };
    for (const auto& [line, answer] : cases) {
        // gtest evaluates the streamed message only when the check fails, so a passing case runs
        // its line once.
        EXPECT_EQ(console_answer(engine, line).rfind(answer, 0), 0u) << line << " -> " << console_answer(engine, line);
        // Some cases leave a run going; stopping it lets the next case start from idle, so its
        // "running" value comes from its own line.
        engine->stop();
    }
}

// A number past a 64-bit float (1e999) is refused for what it is, not run
// as infinity nor called "not JSON".
TEST_F(Console, ANumberBeyondAFloatIsRefusedSayingSo) {
    EXPECT_EQ(console_answer(engine, R"({"cmd":"set_config","args":{"config":{"rate":1e999,"unit":"s"}}})"),
              "error: the line holds a number beyond the range of a 64-bit float (about 1.8e308)");
    // Here the arguments reach run_command directly as text, without a console line around them,
    // so the check is made there too and the message starts with the command's name. The value is
    // negative to cover the other end of the range.
    EXPECT_EQ(run_command(engine, "set_config", R"({"config":{"rate":-1e999}})").text,
              "set_config: the arguments hold a number beyond the range of a 64-bit float (about 1.8e308)");
}

TEST(ConsoleLines, AreReadUpToTheLimitAndLongerOnesToTheirEndWithoutBeingKept) {
    // With a limit of 10, ten x's are still a line and eleven y's are too long. The 100000 z's
    // give one TooLong and are skipped up to their newline, so the next read finds the empty line.
    // A carriage return stays in the text, and a last line without a newline still counts.
    std::istringstream in("abc\n" + std::string(10, 'x') + "\n" + std::string(11, 'y') + "\n" +
                          std::string(100000, 'z') + "\r\n\n" + "last\r\n" + "no newline");
    std::string line;
    const std::pair<LineRead, std::string> expected[] = {
        {LineRead::Line, "abc"},        {LineRead::Line, std::string(10, 'x')},
        {LineRead::TooLong, ""},        {LineRead::TooLong, ""},
        {LineRead::Line, ""},           {LineRead::Line, "last\r"},
        {LineRead::Line, "no newline"}, {LineRead::End, ""},
    };
    for (const auto& [outcome, text] : expected) {
        EXPECT_EQ(read_line(in, line, 10), outcome) << text;
        EXPECT_EQ(line, text);
    }
    EXPECT_EQ(read_line(in, line, 10), LineRead::End);
    // The same string served every read, so its capacity would show if the 100000 characters had
    // been stored in it.
    EXPECT_LE(line.capacity(), 100u) << "the long line was kept";
}

// At the limit, 16 MiB: a command of exactly that length is answered; one
// byte more is refused, and the console answers on.
TEST_F(Console, ALineOfSixteenMebibytesIsReadAndALongerOneRefused) {
    // Fills "pad" with spaces to reach exactly `length` bytes. The length must be at least that of
    // head and tail together (29 bytes), or the unsigned subtraction wraps around.
    const auto padded = [](std::size_t length) {
        const std::string head = R"({"cmd":"get_status","pad":")";
        const std::string tail = R"("})";
        return head + std::string(length - head.size() - tail.size(), ' ') + tail;
    };
    ASSERT_EQ(padded(kMaxLineBytes).size(), 16u * 1024 * 1024);
    // The 32 MiB of brackets would be invalid JSON if parsed; the answer about length shows that
    // the limit comes first. Four answers in all mean that the rest of a long line is not taken
    // for further lines.
    const auto got = answers_to(engine, padded(kMaxLineBytes) + "\n" + padded(kMaxLineBytes + 1) + "\n" +
                                            std::string(2 * kMaxLineBytes, '[') + "\n" + R"({"cmd":"toggle"})" + "\n");
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].rfind(R"({"running":false,)", 0), 0u) << got[0].substr(0, 100);
    const std::string too_long = "error: the line is longer than 16777216 bytes (16 MiB), the most a line may hold";
    EXPECT_EQ(got[1], too_long);
    EXPECT_EQ(got[2], too_long);
    EXPECT_EQ(got[3].rfind(R"({"running":true,)", 0), 0u) << got[3];
}

TEST_F(Console, EndOfInputStopsTheRunAndWaitsForItsRelease) {
    Config c;
    c.dutyCycle = 90;  // the button is down most of the time
    engine->apply_config(c);
    EXPECT_EQ(console_answer(engine, "{\"cmd\":\"start\"}").rfind("{\"running\":true,", 0), 0u);
    // Waits until the run has really clicked, so that the end of input meets a worker in mid-run.
    ASSERT_TRUE(testing::eventually([&] { return engine->status().count > 3; }));
    std::istringstream in("");
    std::ostringstream out;
    run_console(engine, in, out);
    EXPECT_EQ(out.str(), "");
    EXPECT_FALSE(engine->status().running);
    // The worker has ended, or (on a machine too loaded for the console's
    // wait) what it holds was released for it.
    EXPECT_TRUE(fake->tunings_alive() == 0 || fake->release_held_calls() == 1);
    // The events are read only after the workers have ended, so none can be added behind the one
    // checked as last.
    ASSERT_TRUE(testing::workers_ended(*engine));
    const auto ev = fake->events();
    ASSERT_FALSE(ev.empty());
    EXPECT_EQ(ev.back().kind, testing::InputEvent::Release);
}

}  // namespace
}  // namespace strikeloom
