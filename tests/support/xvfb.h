// Starts a private Xvfb server for tests and benchmarks and stops it when
// destroyed. The server picks a free display number itself (-displayfd).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "support/end_process.h"

namespace strikeloom::testing {

class Xvfb {
public:
    // `program` stands in for Xvfb in the harness's own tests.
    explicit Xvfb(std::string program = "Xvfb") : program_(std::move(program)) {}
    ~Xvfb() { stop(); }
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    // Starts the server with one screen of this size and waits until it
    // accepts connections. False, with the reason, when it cannot.
    bool start(std::string& why, int width = 1920, int height = 1080) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) {
            why = "pipe failed";
            return false;
        }
        const std::string fd_arg = std::to_string(fds[1]);
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        std::vector<std::string> args = {"Xvfb", "-displayfd", fd_arg, "-screen", "0",
                                         screen, "-nolisten",  "tcp",  "-noreset"};
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);

        pid_ = fork();
        if (pid_ < 0) {
            why = "fork failed";
            close(fds[0]);
            close(fds[1]);
            return false;
        }
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);  // the server ends with the test, however it ends
            fcntl(fds[1], F_SETFD, 0);         // the server writes its display number here
            const int null = open("/dev/null", O_RDWR);
            if (null >= 0) {
                dup2(null, 0);
                dup2(null, 1);
                dup2(null, 2);
            }
            execvp(program_.c_str(), argv.data());
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        for (;;) {
            pollfd p{fds[0], POLLIN, 0};
            if (poll(&p, 1, 20000) <= 0) break;
            char c;
            const ssize_t n = read(fds[0], &c, 1);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (number.empty()) {
            why = "Xvfb did not start (is the xvfb package installed?)";
            stop();
            return false;
        }
        display_ = ":" + number;
        return true;
    }

    const std::string& display() const { return display_; }

    // Ends the server and waits for it: SIGTERM, then SIGKILL when it has
    // not ended within `patience` (end_process). True when it has ended
    // (also when it had to be killed, which it says on standard error).
    bool stop(std::chrono::milliseconds patience = std::chrono::seconds(10)) {
        if (pid_ <= 0) return true;
        const Ended ended = end_process(std::exchange(pid_, -1), "the X server", patience);
        return ended != Ended::NotAChild;
    }

private:
    std::string program_;
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace strikeloom::testing
