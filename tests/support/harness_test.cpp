// The test harness's own waits end, with a clear message, whatever the
// process they wait for does: an X server that misses a SIGTERM, a child
// whose helper keeps its standard error open.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/xvfb.h"

namespace strikeloom::testing {
namespace {

using namespace std::chrono_literals;

// Whether `task` ends well past every limit below. A wait still going then
// has hung, and cannot be called off: the test process ends, saying so.
template <typename T>
T finished(std::future<T>& task, const char* what) {
    if (task.wait_for(60s) != std::future_status::ready) {
        std::fprintf(stderr, "%s waits for ever\n", what);
        std::fflush(nullptr);
        _exit(1);
    }
    return task.get();
}

// Stands in for an X server that misses its first SIGTERM: it gives its
// display number, then lets the first SIGTERM pass (and ends by the next).
std::filesystem::path write_deaf_server(const std::filesystem::path& dir) {
    auto path = dir / "deaf-x-server";
    std::ofstream(path) << "#!/bin/sh\n"
                           "trap 'trap - TERM' TERM\n"
                           "echo 99 >&$2\n"  // Xvfb -displayfd N ...
                           "while :; do sleep 0.05; done\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

TEST(Harness, AnXServerThatMissesTheSigtermIsKilled) {
    const auto dir = std::filesystem::temp_directory_path() / ("strikeloom-harness-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    Xvfb server(write_deaf_server(dir).string());
    std::string why;
    ASSERT_TRUE(server.start(why)) << why;
    EXPECT_EQ(server.display(), ":99");
    auto stopped = std::async(std::launch::async, [&] { return server.stop(1s); });
    EXPECT_TRUE(finished(stopped, "Xvfb::stop()"));
    std::filesystem::remove_all(dir);
}

TEST(Harness, AStandardErrorHeldOpenIsGivenUpOnAndItsHoldersKilled) {
    // The child ends at once; its helper, in its group, keeps the pipe.
    ChildProcess child({"/bin/sh", "-c", "echo said >&2; sleep 1000 & exit 0"}, current_environment());
    EXPECT_EQ(child.wait(), 0);
    auto said = std::async(std::launch::async, [&] { return child.whole_error_output(1s); });
    EXPECT_EQ(finished(said, "ChildProcess::whole_error_output()"), "said\n");
    EXPECT_TRUE(child.wait_for_group(10s)) << "the helper was not killed";
}

}  // namespace
}  // namespace strikeloom::testing
