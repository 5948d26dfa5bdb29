/*
 * Starts a program in a process group of its own with its three standard streams on pipes, and
 * lets a test feed it, read it and watch it end. Two reader threads drain standard output and
 * standard error into lines_ and errors_ under mutex_, so the child does not stall on a full pipe
 * while the test is busy elsewhere. The test's side looks at those buffers by polling or through
 * the closed_ condition. wait() is where the child is reaped and status_ is set; signal() and the
 * destructor go by status_ to tell whether the process itself still has to be dealt with.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace strikeloom::testing {

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const Env& env) {
    // Writing to a child that has ended fails instead of ending the test.
    ::signal(SIGPIPE, SIG_IGN);
    int in[2];
    int out[2];
    int err[2];
    // O_CLOEXEC keeps the test's own ends out of the child: with a copy of in[1] it would never
    // see the end of its input. The dup2 copies made after the fork do not carry the flag, so they
    // survive execve.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0 ||
        pipe2(wake_, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    // All strings and pointer arrays are built before the fork: another thread may hold the
    // allocator's lock at that moment, and the child must not need it. envp points into env_text,
    // so the pointers are taken only once that vector is complete.
    std::vector<std::string> env_text;
    env_text.reserve(env.size());
    for (const auto& [k, v] : env) env_text.push_back(k + "=" + v);
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // args[0] is also the path given to execve, which does not search PATH, so argv needs at least
    // the program's path.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    envp.reserve(env_text.size() + 1);
    for (auto& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        setpgid(0, 0);                     // its own group, so that its helpers can be ended with it
        prctl(PR_SET_PDEATHSIG, SIGKILL);  // and it ends with the test, even when that is killed
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        execve(args[0], args.data(), envp.data());
        // Reached only when execve failed. _exit leaves out the exit handlers and the stdio
        // buffers copied from the test, and wait() then gives 127.
        _exit(127);
    }
    // Done on both sides of the fork, since either may run first: the group exists before the
    // constructor returns, and kill(-pid_) finds it. If the child has already called execve this
    // fails, but then its own call came earlier.
    setpgid(pid_, pid_);
    // Were the test to keep the write ends of the outputs, its readers would never see the end of
    // the output.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    stdin_ = in[1];
    stdout_ = out[0];
    stderr_ = err[0];
    stdout_reader_ = std::thread([this] { read_stdout(); });
    stderr_reader_ = std::thread([this] { read_stderr(); });
}

ChildProcess::~ChildProcess() {
    if (!status_) {
        kill(-pid_, SIGKILL);
        if (!wait(std::chrono::seconds(10))) {
            std::fprintf(stderr, "process %d did not end within 10 s of SIGKILL\n", pid_);
        }
    }
    kill(-pid_, SIGKILL);  // anything the process left in its group
    if (stdin_ >= 0) close(stdin_);
    // The pipes close once every process that holds them has ended; one
    // that left the group could hold them for ever, so the readers are woken
    // after a while and the pipes left behind.
    if (!pipes_closed(std::chrono::seconds(10))) {
        std::fprintf(stderr, "the output of process %d is still held open by a process outside its group\n", pid_);
    }
    // One byte wakes both readers, as neither takes it out of the pipe and it stays readable for
    // the other.
    const char wake = 0;
    while (::write(wake_[1], &wake, 1) < 0 && errno == EINTR) {
    }
    // Joined before the descriptors are closed, so that no reader polls a number that has been
    // given to another file.
    stdout_reader_.join();
    stderr_reader_.join();
    close(stdout_);
    close(stderr_);
    close(wake_[0]);
    close(wake_[1]);
}

// Reads what is there, or waits until there is something or the reader is
// woken (0 then, as at the end of the output).
ssize_t ChildProcess::read_some(int fd, char* buf, std::size_t size) const {
    for (;;) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        // At the end of the output poll sets POLLHUP here, so read gives the 0; output that is
        // waiting goes before the wake-up.
        if (fds[0].revents == 0) return 0;  // woken
        const ssize_t n = read(fd, buf, size);
        if (n < 0 && errno == EINTR) continue;
        return n;
    }
}

bool ChildProcess::pipes_closed(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return closed_.wait_for(lock, timeout, [this] { return stdout_closed_ && stderr_closed_; });
}

void ChildProcess::read_stdout() {
    std::string partial;
    char buf[4096];
    for (;;) {
        const ssize_t n = read_some(stdout_, buf, sizeof buf);
        if (n <= 0) break;
        // A chunk may end inside a line: "ab\ncd" and then "e\n" give "ab" and "cde", with "cd"
        // kept in partial in between.
        partial.append(buf, static_cast<std::size_t>(n));
        std::size_t nl;
        while ((nl = partial.find('\n')) != std::string::npos) {
            std::lock_guard lock(mutex_);
            lines_.push_back(partial.substr(0, nl));
            partial.erase(0, nl + 1);
        }
    }
    std::lock_guard lock(mutex_);
    // A last line without a newline counts too. It is added under the same lock that sets
    // stdout_closed_, so whoever sees the flag also sees the line.
    if (!partial.empty()) lines_.push_back(partial);
    stdout_closed_ = true;
    closed_.notify_all();
}

void ChildProcess::read_stderr() {
    char buf[4096];
    for (;;) {
        const ssize_t n = read_some(stderr_, buf, sizeof buf);
        if (n <= 0) break;
        std::lock_guard lock(mutex_);
        errors_.append(buf, static_cast<std::size_t>(n));
    }
    std::lock_guard lock(mutex_);
    stderr_closed_ = true;
    closed_.notify_all();
}

void ChildProcess::write_line(const std::string& line) {
    const std::string text = line + "\n";
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(stdin_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A child that no longer reads ends the write quietly; the caller learns of it from
        // next_line() or wait().
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

std::optional<std::string> ChildProcess::next_line(const std::function<bool(const std::string&)>& match,
                                                   std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            while (consumed_ < lines_.size()) {
                // consumed_ moves past lines that do not match as well, so each line is offered
                // once over all calls. `match` runs with mutex_ held and must not call lines() or
                // error_output(). The reference holds only under the lock, because the reader may
                // make lines_ grow.
                const std::string& line = lines_[consumed_++];
                if (match(line)) return line;
            }
            // Looked at only after the stored lines are used up, so the output's end does not hide
            // a line.
            if (stdout_closed_) return std::nullopt;
        }
        if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::vector<std::string> ChildProcess::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::string ChildProcess::error_output() const {
    std::lock_guard lock(mutex_);
    return errors_;
}

std::string ChildProcess::whole_error_output(std::chrono::milliseconds timeout) {
    const auto closed = [this](std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        return closed_.wait_for(lock, limit, [this] { return stderr_closed_; });
    };
    if (!closed(timeout)) {
        std::fprintf(stderr, "the standard error of process %d was still open after %lld ms; killing its group\n", pid_,
                     static_cast<long long>(timeout.count()));
        wait_for_group(std::chrono::milliseconds(0));  // names who is left
        kill(-pid_, SIGKILL);
        // Gives the reader time to collect what was still in the pipe once the killed processes
        // have let go of it.
        closed(std::chrono::seconds(10));
    }
    return error_output();
}

std::optional<int> ChildProcess::wait(std::chrono::milliseconds timeout) {
    // A process can be reaped only once, so later calls answer from the stored status.
    if (status_) return status_;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        const pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            // An exit code is kept as it is; an end by SIGKILL (9) becomes 128 + 9 = 137.
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return status_;
        }
        if (r < 0 && errno != EINTR) return std::nullopt;
        // Checked after waitpid, so a timeout of zero still looks once.
        if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

namespace {

// The live (not zombie) processes of this group, each as "pid (name) state".
std::vector<std::string> group_members(pid_t group) {
    std::vector<std::string> members;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        // A process can end between the listing and this read; it is then passed over.
        if (!std::getline(stat, line)) continue;
        // pid (comm) state ppid pgrp ...; comm may hold spaces and parentheses.
        const auto close = line.rfind(')');
        if (close == std::string::npos) continue;
        // Parsing starts after the last parenthesis: "42 (a) b) S 1 40" gives state S, parent 1
        // and group 40.
        std::istringstream rest(line.substr(close + 1));
        char state = 0;
        long ppid = 0;
        long pgrp = 0;
        rest >> state >> ppid >> pgrp;
        if (pgrp == group && state != 'Z' && state != 'X') {
            members.push_back(name + " " + line.substr(line.find('('), close - line.find('(') + 1) + " " + state);
        }
    }
    return members;
}

}  // namespace

bool ChildProcess::wait_for_group(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const std::vector<std::string> members = group_members(pid_);
        if (members.empty()) return true;
        if (std::chrono::steady_clock::now() > deadline) {
            // Say who stayed, so that a failure tells what to look at.
            std::string left;
            for (const std::string& member : members) left += " " + member;
            std::fprintf(stderr, "the program's process group still holds:%s\n", left.c_str());
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::string ChildProcess::describe() {
    // A zero wait can reap the child here and set status_, which later calls of wait() then
    // return.
    const std::optional<int> status = wait(std::chrono::milliseconds(0));
    std::string text = "process " + std::to_string(pid_) +
                       (status ? " ended with status " + std::to_string(*status) : std::string(" still runs"));
    const std::vector<std::string> members = group_members(pid_);
    text += members.empty() ? "; nothing is left of its group" : "; its group holds:";
    for (const std::string& member : members) text += " " + member;
    return text;
}

void ChildProcess::signal(int number) {
    // Once reaped, the pid may belong to another process. Only the child itself gets the signal,
    // not its group.
    if (!status_) kill(pid_, number);
}

Env current_environment() {
    Env env;
    for (char** e = environ; *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        // Split at the first '=', so "A=b=c" gives A the value "b=c"; an entry without one is left
        // out.
        if (eq) env[std::string(*e, static_cast<std::size_t>(eq - *e))] = eq + 1;
    }
    return env;
}

}  // namespace strikeloom::testing
