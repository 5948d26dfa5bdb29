#include "console/exit_signals.h"

#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <system_error>
#include <thread>
#include <utility>

namespace strikeloom {
namespace {

sigset_t exit_signals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

// Ends the process as `sig`'s default action does.
[[noreturn]] void end_by(int sig) {
    std::signal(sig, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, sig);
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    raise(sig);
    _exit(128 + sig);  // only when the default action did not end it
}

}  // namespace

void hold_exit_signals() {
    const sigset_t set = exit_signals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

bool end_on_exit_signals(std::function<void()> release) {
    // A thread that waits, not a handler: the release takes locks and talks
    // to the display, which a signal handler must not.
    try {
        std::thread([release = std::move(release)] {
            const sigset_t set = exit_signals();
            int sig = 0;
            while (sigwait(&set, &sig) != 0) {
            }
            release();
            end_by(sig);
        }).detach();
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

}  // namespace strikeloom
