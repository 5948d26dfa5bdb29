// A child process for the window tests: its standard input is a pipe, its
// standard output is read line by line, its standard error is collected.
// Killed (the whole process group) when the object goes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace strikeloom::testing {

using Env = std::map<std::string, std::string>;

class ChildProcess {
public:
    // Starts `argv` with exactly `env` as its environment.
    ChildProcess(const std::vector<std::string>& argv, const Env& env);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }

    void write_line(const std::string& line);
    // The next line of standard output that satisfies `match` (lines before
    // it are passed over but kept in lines()); nothing at the deadline or
    // at the end of output.
    std::optional<std::string> next_line(const std::function<bool(const std::string&)>& match,
                                         std::chrono::milliseconds timeout = std::chrono::seconds(20));
    std::vector<std::string> lines() const;
    std::string error_output() const;
    // All of standard error, once every process that holds it has closed it.
    // At the deadline the processes of the child's group are named on the
    // test's standard error and killed, and what came until then is given.
    std::string whole_error_output(std::chrono::milliseconds timeout = std::chrono::seconds(60));

    // Waits for the process to end; its exit status (or 128 + signal), or
    // nothing at the deadline.
    std::optional<int> wait(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    void signal(int number);
    // What the child is doing, for a failure's message: whether it still
    // runs (or its status) and the live processes of its group.
    std::string describe();
    // Waits until no process of the child's group is left running (the web
    // view's helpers finish their own work after the program has ended).
    bool wait_for_group(std::chrono::milliseconds timeout = std::chrono::seconds(20));

private:
    void read_stdout();
    void read_stderr();
    ssize_t read_some(int fd, char* buf, std::size_t size) const;
    bool pipes_closed(std::chrono::milliseconds timeout);

    pid_t pid_ = -1;
    int stdin_ = -1;
    int stdout_ = -1;
    int stderr_ = -1;
    std::optional<int> status_;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    std::size_t consumed_ = 0;
    bool stdout_closed_ = false;
    bool stderr_closed_ = false;
    std::condition_variable closed_;
    int wake_[2] = {-1, -1};  // written to end the readers
    std::string errors_;
    std::thread stdout_reader_;
    std::thread stderr_reader_;
};

// The current environment, for building a child's.
Env current_environment();

}  // namespace strikeloom::testing
