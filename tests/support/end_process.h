// Ends a child process of the test's: SIGTERM, a wait observed with a
// generous limit, then SIGKILL. An X server can miss one SIGTERM: its handler
// only sets a flag, which its main loop checks just before it blocks in
// epoll_wait, so a signal that lands between the two is seen only when a
// client next wakes the server, and an idle server then sleeps on.
#pragma once

#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

namespace strikeloom::testing {

enum class Ended { ByTerm, ByKill, NotAChild };

// Says on standard error, naming `what`, when SIGTERM was not enough.
inline Ended end_process(pid_t pid, const char* what, std::chrono::milliseconds patience = std::chrono::seconds(10)) {
    kill(pid, SIGTERM);
    const auto reaped = [pid](int options) {
        for (;;) {
            const pid_t r = waitpid(pid, nullptr, options);
            if (r < 0 && errno == EINTR) continue;
            return r;
        }
    };
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        const pid_t r = reaped(WNOHANG);
        if (r == pid) return Ended::ByTerm;
        if (r < 0) {
            std::fprintf(stderr, "%s (pid %d) is not a child of this process to wait for\n", what, pid);
            return Ended::NotAChild;
        }
        if (std::chrono::steady_clock::now() > deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::fprintf(stderr, "%s (pid %d) did not end within %lld ms of SIGTERM; killed\n", what, pid,
                 static_cast<long long>(patience.count()));
    kill(pid, SIGKILL);
    reaped(0);
    return Ended::ByKill;
}

}  // namespace strikeloom::testing
