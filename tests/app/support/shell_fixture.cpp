/*
 * Starts programs inside a test's own X session, talks to the page one JSON line at a time, and
 * checks windows and processes from outside. SetUp fills env with the display and the temporary
 * home, so start_shell depends on it having run. run_in_page and next_report both read the child's
 * lines and pick out their own, by id or by report kind. The window helpers poll until the
 * expected state shows, and record a failure instead of ending the test.
 */
#include "app/support/shell_fixture.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "commands/commands.h"
#include "engine/engine.h"
#include "platform/backends.h"

namespace strikeloom::testing {

void ShellTest::SetUp() {
    // A fatal failure here keeps gtest from running the test body, so no body runs against a
    // session that is not ready.
    ASSERT_TRUE(x.ready()) << "Xvfb" << (x.manager() == WindowManager::Openbox ? " with openbox" : "")
                           << " did not start";
    env = x.environment(home.path());
}

std::unique_ptr<ChildProcess> ShellTest::start_program(const Env& program_env, const std::vector<std::string>& args) {
    std::vector<std::string> argv{STRIKELOOM_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    return std::make_unique<ChildProcess>(argv, program_env);
}

std::unique_ptr<ChildProcess> ShellTest::start_shell(const std::string& page, const std::vector<std::string>& flags) {
    std::vector<std::string> argv{STRIKELOOM_TEST_SHELL};
    argv.insert(argv.end(), flags.begin(), flags.end());
    argv.push_back(page);
    return std::make_unique<ChildProcess>(argv, env);
}

Json ShellTest::run_in_page(ChildProcess& shell, const std::string& body) {
    // Ids count up from 1 within a test, so a late answer to an earlier request is not taken for
    // this one.
    const std::string id = std::to_string(++next_id_);
    // A request is one line, so line breaks in the body become spaces. A // comment in the body
    // would therefore swallow everything after it.
    std::string one_line = body;
    for (char& c : one_line) {
        if (c == '\n') c = ' ';
    }
    shell.write_line(id + "\t" + one_line);
    const auto line = shell.next_line([&](const std::string& l) {
        // Parsing without exceptions turns a line that is not JSON into a value that is no object,
        // so such lines are passed over.
        const Json j = Json::parse(l, nullptr, false);
        return j.is_object() && j.value("id", "") == id;
    });
    if (!line) {
        ADD_FAILURE() << "no answer to: " << body << "\n" << shell.describe() << "\nstderr: " << shell.error_output();
        return Json::object();
    }
    return Json::parse(*line);
}

Json ShellTest::next_report(ChildProcess& shell, const std::string& kind) {
    const auto line = shell.next_line([&](const std::string& l) {
        const Json j = Json::parse(l, nullptr, false);
        // The key is checked first because operator[] on a const object must not be given a
        // missing key.
        return j.is_object() && j.contains("report") && j["report"].is_object() &&
               j["report"].value("kind", "") == kind;
    });
    if (!line) {
        ADD_FAILURE() << "no report of kind " << kind << "\n"
                      << shell.describe() << "\nstderr: " << shell.error_output();
        return Json::object();
    }
    return Json::parse(*line)["report"];
}

XWindow ShellTest::main_window() {
    const auto window = x.find_window("Strikeloom");
    EXPECT_TRUE(window) << "no window titled Strikeloom";
    return window.value_or(0);
}

XWindow ShellTest::grown_window() {
    const auto window = x.find_window("Strikeloom", std::chrono::seconds(30));
    if (!window) {
        ADD_FAILURE() << "no window titled Strikeloom";
        return 0;
    }
    // The window can be mapped before it has grown, so position and size are polled until both
    // match exactly.
    if (!x.eventually([&] { return x.geometry(*window) == kGrown; }, std::chrono::seconds(30))) {
        ADD_FAILURE() << "the window did not grow: it is at " << describe(x.geometry(*window));
        return 0;
    }
    return *window;
}

std::string describe(const Geometry& g) {
    return std::to_string(g.x) + "," + std::to_string(g.y) + " " + std::to_string(g.width) + "x" +
           std::to_string(g.height);
}

void ShellTest::drag(int from_x, int from_y, int to_x, int to_y) {
    x.xdotool({"mousemove", std::to_string(from_x), std::to_string(from_y), "mousedown", "1"});
    // The window manager takes over the pointer once the shell has asked it
    // to; moves before that are not seen by it, so go there in steps and
    // keep nudging at the end.
    constexpr int kSteps = 10;
    for (int i = 1; i <= kSteps; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        // Multiplying before dividing keeps the integer steps even: from 100 to 200, step 3 gives
        // 130, and step 10 lands exactly on the target.
        x.xdotool({"mousemove", std::to_string(from_x + (to_x - from_x) * i / kSteps),
                   std::to_string(from_y + (to_y - from_y) * i / kSteps)});
    }
    for (int i = 0; i < 4; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        // One pixel aside and back makes real motion; a move to where the pointer already is would
        // report none.
        x.xdotool({"mousemove", std::to_string(to_x + 1), std::to_string(to_y)});
        x.xdotool({"mousemove", std::to_string(to_x), std::to_string(to_y)});
    }
    x.xdotool({"mouseup", "1"});
}

std::string fresh_engine_status() {
    const auto engine = Engine::create(open_backend("null").platform);
    return run_command(engine, "get_status", "{}").text;
}

bool group_runs(pid_t group, const std::string& name) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string text;
        // A process may end between the listing and this read; the text then stays empty and the
        // entry is skipped below.
        std::getline(stat, text);
        const auto open = text.find('(');
        // The name may itself hold spaces and parentheses, so it ends at the last one: "42 (a) b)
        // S 1 40" gives the name "a) b", state S, parent 1 and group 40.
        const auto close = text.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        char state = 0;
        int parent = 0, process_group = 0;
        if (std::sscanf(text.c_str() + close + 1, " %c %d %d", &state, &parent, &process_group) != 3) continue;
        // A zombie keeps its entry and name until its parent collects it, so it does not count as
        // running.
        if (process_group == group && state != 'Z' && text.substr(open + 1, close - open - 1) == name) return true;
    }
    return false;
}

}  // namespace strikeloom::testing
