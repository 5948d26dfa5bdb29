// The program itself, with its own page: the window it opens, and what it
// does without a display.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/support/shell_fixture.h"

namespace strikeloom::testing {
namespace {

// The live WebKit web processes that `parent` started.
std::vector<pid_t> web_processes(pid_t parent) {
    std::vector<pid_t> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // pid (comm) state ppid ...; comm may hold spaces and parentheses.
        const auto open = line.find('(');
        const auto close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 1));
        char state = 0;
        long ppid = 0;
        rest >> state >> ppid;
        if (ppid == parent && state != 'Z' && line.substr(open + 1, close - open - 1) == "WebKitWebProces")
            found.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return found;
}

std::string mappings(pid_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    return {std::istreambuf_iterator<char>(maps), std::istreambuf_iterator<char>()};
}

TEST_F(ShellTest, ProgramOpensItsWindowTitledCentredAt380x220) {
    Env debug = env;
    debug["G_MESSAGES_DEBUG"] = "strikeloom";
    auto program = start_program(debug);
    const XWindow window = main_window();
    ASSERT_TRUE(window) << program->error_output();

    // Centred at the shell's size; or, when the page was ready before the
    // window was found (seen on first starts in a fresh system), already
    // grown to the working size, centred.
    const Geometry centred{(XSession::kScreenWidth - 380) / 2, (XSession::kScreenHeight - 220) / 2, 380, 220};
    const Geometry grown{(XSession::kScreenWidth - 820) / 2, (XSession::kScreenHeight - 580) / 2, 820, 580};
    EXPECT_TRUE(x.eventually([&] { return x.geometry(window) == centred || x.geometry(window) == grown; }))
        << "at " << x.geometry(window).x << "," << x.geometry(window).y << " " << x.geometry(window).width << "x"
        << x.geometry(window).height;
    // No frame of the window manager's, and the window has the focus.
    EXPECT_EQ(x.frame_extents(window), (std::vector<long>{0, 0, 0, 0}));
    EXPECT_TRUE(x.eventually([&] { return x.active_window() == window; }));
    EXPECT_EQ(x.wm_class(window), "app.strikeloom.Strikeloom/Strikeloom");
    EXPECT_EQ(x.text_property(window, "WM_WINDOW_ROLE"), "main");
    // Not installed, the window still carries the program's icon.
    std::vector<unsigned long> icons = x.icon_sizes(window);
    std::sort(icons.begin(), icons.end());
    EXPECT_EQ(icons, (std::vector<unsigned long>{48, 128, 256}));

    // Once the page runs, closing the window from the window manager ends
    // the program, and a normal run has nothing to warn about.
    EXPECT_TRUE(program->next_line([](const std::string& l) {
        return l.find("the page has its first status") != std::string::npos;
    })) << program->error_output();
    x.request_close(window);
    EXPECT_EQ(program->wait(), 0) << program->error_output();
    EXPECT_EQ(program->error_output().find("WARNING"), std::string::npos) << program->error_output();
    EXPECT_EQ(program->error_output().find("CRITICAL"), std::string::npos) << program->error_output();
}

// The page's web process starts with the EGL driver that has nothing to
// draw with, and none of the system's (a WebKit whose web process opens no
// EGL display as it starts, as 2.54's does, loads no driver at all then);
// once it has gone, the page comes back in one with the system's drivers.
TEST_F(ShellTest, PagesWebProcessStartsWithoutAGlDriverAndGetsOneIfItEnds) {
    Env debug = env;
    debug["G_MESSAGES_DEBUG"] = "strikeloom";
    auto program = start_program(debug);
    const auto page_shows = [&] {
        return program->next_line(
            [](const std::string& l) { return l.find("the page has its working layout") != std::string::npos; },
            std::chrono::seconds(60));
    };
    ASSERT_TRUE(page_shows()) << program->error_output();
    std::vector<pid_t> first = web_processes(program->pid());
    ASSERT_EQ(first.size(), 1u);
    const std::string without = mappings(first[0]);
    EXPECT_EQ(without.find("libEGL_"), std::string::npos);  // a driver of the system's: Mesa's, or another
    EXPECT_EQ(without.find("_dri.so"), std::string::npos);
    EXPECT_EQ(without.find("libGLX_mesa"), std::string::npos);

    kill(first[0], SIGKILL);
    ASSERT_TRUE(page_shows()) << program->error_output();
    EXPECT_NE(program->error_output().find("starting it again with the GL driver"), std::string::npos)
        << program->error_output();
    const std::vector<pid_t> second = web_processes(program->pid());
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NE(second[0], first[0]);
    EXPECT_EQ(mappings(second[0]).find("libstrikeloom-egl-none.so"), std::string::npos);
}

// A web process that cannot start with the driver it is given (here its
// manifest names a library that is not there, and WebKit aborts the process
// without an EGL display) is started again with the system's drivers, and
// the page shows.
TEST_F(ShellTest, PageShowsWhenItsWebProcessCannotStartWithoutTheGlDriver) {
    namespace fs = std::filesystem;
    const fs::path program(STRIKELOOM_PROGRAM);
    const fs::path module(STRIKELOOM_PAGE_MODULE);
    const fs::path copy = home.path() / "install" / "bin" / program.filename();
    const fs::path module_dir =
        (copy.parent_path() / fs::relative(module.parent_path(), program.parent_path())).lexically_normal();
    fs::create_directories(copy.parent_path());
    fs::create_directories(module_dir);
    fs::copy_file(program, copy);
    fs::copy_file(module, module_dir / module.filename());
    std::ofstream(module_dir / "egl-none.json")
        << R"({"file_format_version": "1.0.0", "ICD": {"library_path": "/nonexistent/libstrikeloom-egl-none.so"}})";

    Env debug = env;
    debug["G_MESSAGES_DEBUG"] = "strikeloom";
    auto started = std::make_unique<ChildProcess>(std::vector<std::string>{copy.string()}, debug);
    EXPECT_TRUE(started->next_line(
        [](const std::string& l) { return l.find("the page has its working layout") != std::string::npos; },
        std::chrono::seconds(60)))
        << started->error_output();
    if (started->error_output().find("starting it again with the GL driver") == std::string::npos) {
        // Not started again: then its web process never opened an EGL
        // display (WebKit 2.54's opens none as it starts), and so never met
        // the missing driver.
        const std::vector<pid_t> processes = web_processes(started->pid());
        ASSERT_EQ(processes.size(), 1u);
        EXPECT_EQ(mappings(processes[0]).find("libEGL_"), std::string::npos) << started->error_output();
    }
}

TEST_F(ShellTest, ProgramWithoutADisplaySaysSoAndFails) {
    Env no_display = env;
    no_display.erase("DISPLAY");
    no_display.erase("WAYLAND_DISPLAY");
    auto program = start_program(no_display);
    const auto status = program->wait();
    ASSERT_TRUE(status);
    EXPECT_NE(*status, 0);
    EXPECT_NE(program->error_output().find("strikeloom: cannot open the X display"), std::string::npos)
        << program->error_output();
}

// The window shows before the rest of the program has loaded: closed at
// once (most often while it loads), the program still ends cleanly.
TEST_F(ShellTest, ProgramClosedAsSoonAsItsWindowShowsEndsCleanly) {
    auto program = start_program(env);
    const XWindow window = main_window();
    ASSERT_TRUE(window) << program->error_output();
    x.request_close(window);
    EXPECT_EQ(program->wait(), 0) << program->error_output();
    EXPECT_EQ(program->error_output().find("CRITICAL"), std::string::npos) << program->error_output();
}

// The window shows before the rest of the program loads from its module;
// without the module the program says what is missing and fails, and
// nothing crashes or hangs.
TEST_F(ShellTest, ProgramWithoutItsModuleSaysSoAndFails) {
    const std::filesystem::path lone = home.path() / "bin" / "strikeloom";
    std::filesystem::create_directories(lone.parent_path());
    std::filesystem::copy_file(STRIKELOOM_PROGRAM, lone);
    auto program = std::make_unique<ChildProcess>(std::vector<std::string>{lone.string()}, env);
    const auto status = program->wait();
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 1);
    EXPECT_NE(program->error_output().find("strikeloom: cannot load the rest of the program: "), std::string::npos)
        << program->error_output();
    EXPECT_NE(program->error_output().find("libstrikeloom-page.so"), std::string::npos) << program->error_output();
}

}  // namespace
}  // namespace strikeloom::testing
