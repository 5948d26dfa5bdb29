// A run begun just after the X server went away, before the process had
// opened any connection but the backend's first: the run's own connections
// cannot be opened, and nothing else of the process would ever see the loss.
// The process says so and ends with status 1, as when the server goes during
// a run (before, the run pressed nothing for ever and the process lived on:
// the console's test of a lost server hung that way under load).
#include <unistd.h>

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "platform/backends.h"
#include "support/xvfb.h"

namespace strikeloom {
namespace {

struct GoneCase {
    const char* name;
    bool failsafe;  // the run opens a cursor probe first
};

void PrintTo(const GoneCase& c, std::ostream* out) { *out << c.name; }

class X11ServerGone : public ::testing::TestWithParam<GoneCase> {};

const GoneCase kGoneCases[] = {{"Run", false}, {"RunWithAFailsafe", true}};

INSTANTIATE_TEST_SUITE_P(Runs, X11ServerGone, ::testing::ValuesIn(kGoneCases),
                         [](const ::testing::TestParamInfo<GoneCase>& p) { return p.param.name; });

[[noreturn]] void start_a_run_after_the_server_went(bool failsafe) {
    alarm(60);  // a process that lives on ends by SIGALRM, which fails the test
    testing::Xvfb server;
    std::string why;
    if (!server.start(why)) _exit(4);
    setenv("DISPLAY", server.display().c_str(), 1);
    const BackendChoice choice = open_backend("x11");
    if (!choice.platform) _exit(2);
    const auto engine = Engine::create(choice.platform);
    if (!server.stop()) _exit(5);
    Config config;
    config.hotkeyVk = 0;
    config.cpsOffsetEnabled = false;
    config.rate = 0.2;
    config.dutyCycle = 90;
    config.failsafeCorner = failsafe;
    engine->apply_config(config);
    engine->start();
    for (;;) pause();
}

TEST_P(X11ServerGone, ARunBegunAfterItWentSaysSoAndEndsWithStatusOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(start_a_run_after_the_server_went(GetParam().failsafe), ::testing::ExitedWithCode(1),
                "the connection to the X server :[0-9]+ was lost; ending");
}

}  // namespace
}  // namespace strikeloom
