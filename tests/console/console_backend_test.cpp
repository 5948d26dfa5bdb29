// strikeloom-console chooses its backend: x11 when a display can be opened,
// null without one, uinput only on request (and it declines here, where
// /dev/uinput cannot be opened).
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

namespace strikeloom {
namespace {

// The status is the exit status, or -1 when the pipe could not be opened or the command did not
// exit normally.
struct Outcome {
    int status;
    std::string err;
};

Outcome run_console(const std::string& env_and_args) {
    // The empty input lets the console reach the end of its commands at once. The order of the
    // redirections matters: standard error goes to the pipe first, then standard output is
    // discarded, so only the messages are read. Through env, the argument may begin with variable
    // settings such as an empty DISPLAY.
    const std::string command = "printf '' | env " + env_and_args + " 2>&1 >/dev/null";
    Outcome o{};
    std::FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) return {-1, "popen failed"};
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, p) != nullptr) o.err += buffer;
    const int raw = pclose(p);
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return o;
}

TEST(ConsoleBackend, DefaultIsX11WithADisplayAndNullWithout) {
    const std::string console = STRIKELOOM_CONSOLE;
    Outcome o = run_console(console);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.err.find("using the x11 backend"), std::string::npos) << o.err;

    o = run_console("DISPLAY= " + console);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.err.find("using the null backend"), std::string::npos) << o.err;

    // Asked for by name, x11 must fail without a display and not fall back to null.
    o = run_console("DISPLAY= " + console + " --backend x11");
    EXPECT_NE(o.status, 0);
    EXPECT_NE(o.err.find("backend x11 cannot run"), std::string::npos) << o.err;
}

TEST(ConsoleBackend, UinputRunsOnlyWhenAskedAndSaysWhyItCannot) {
    const std::string console = STRIKELOOM_CONSOLE;
    const Outcome o = run_console(console + " --backend uinput");
    // The expected outcome depends on the machine, so the test first checks whether this user may
    // write to the device.
    if (access("/dev/uinput", W_OK) == 0) {
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_NE(o.err.find("using the uinput backend"), std::string::npos) << o.err;
    } else {
        EXPECT_NE(o.status, 0);
        EXPECT_NE(o.err.find("backend uinput cannot run: cannot open /dev/uinput"), std::string::npos) << o.err;
    }
}

}  // namespace
}  // namespace strikeloom
