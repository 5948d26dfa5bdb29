// The x11 tests' main: starts a private Xvfb for the whole run and points
// DISPLAY at it. A server that cannot start fails the run; nothing here is
// skipped for want of a display.
//
// The engines' hotkey watchers live on in their threads, inside the display
// library, to the end of the process: the run ends with _Exit, without the
// libraries' finalisers, and the server goes with the process (it is told
// to end when its parent does) rather than before it.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "support/xvfb.h"

namespace {

class XServer : public ::testing::Environment {
public:
    void SetUp() override {
        std::string why;
        if (!server_.start(why)) {
            std::fprintf(stderr, "x11 tests: %s\n", why.c_str());
            std::exit(1);
        }
        setenv("DISPLAY", server_.display().c_str(), 1);
    }

private:
    // Never destroyed: googletest may delete its environments when the
    // tests have run (1.16 does), while the watchers' threads still hold
    // their connections; the server ends with the process instead.
    strikeloom::testing::Xvfb& server_ = *new strikeloom::testing::Xvfb;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new XServer);
    const int result = RUN_ALL_TESTS();
    std::fflush(nullptr);
    std::_Exit(result);
}
