#include "console/console.h"

#include <sstream>

#include "support/engine_fixture.h"

namespace strikeloom {
namespace {

class Console : public testing::EngineTest {};

TEST_F(Console, AnswersEveryNonBlankLineWithOneLine) {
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
    EXPECT_EQ(got[0].rfind("{\"running\":false,\"count\":0,", 0), 0u) << got[0];
    for (std::size_t i = 1; i <= 6; ++i) EXPECT_EQ(got[i].rfind("error: ", 0), 0u) << got[i];
    EXPECT_NE(got[1].find("capturing"), std::string::npos);
    EXPECT_NE(got[3].find("cmd"), std::string::npos);
    EXPECT_EQ(got[7].rfind("{\"running\":true,", 0), 0u) << got[7];
}

TEST_F(Console, EndOfInputStopsTheRunAndWaitsForItsRelease) {
    Config c;
    c.dutyCycle = 90;  // the button is down most of the time
    engine->apply_config(c);
    EXPECT_EQ(console_answer(engine, "{\"cmd\":\"start\"}").rfind("{\"running\":true,", 0), 0u);
    ASSERT_TRUE(testing::eventually([&] { return engine->status().count > 3; }));
    std::istringstream in("");
    std::ostringstream out;
    run_console(engine, in, out);
    EXPECT_EQ(out.str(), "");
    EXPECT_FALSE(engine->status().running);
    // The worker has ended, or (on a machine too loaded for the console's
    // wait) what it holds was released for it.
    EXPECT_TRUE(fake->tunings_alive() == 0 || fake->release_held_calls() == 1);
    ASSERT_TRUE(testing::workers_ended(*engine));
    const auto ev = fake->events();
    ASSERT_FALSE(ev.empty());
    EXPECT_EQ(ev.back().kind, testing::InputEvent::Release);
}

}  // namespace
}  // namespace strikeloom
