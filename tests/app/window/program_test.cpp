// The program itself, with its own page: the window it opens, and what it
// does without a display.
#include <algorithm>
#include <filesystem>

#include "support/shell_fixture.h"

namespace strikeloom::testing {
namespace {

TEST_F(ShellTest, ProgramOpensItsWindowTitledCentredAt380x220) {
    Env debug = env;
    debug["G_MESSAGES_DEBUG"] = "strikeloom";
    auto program = start_program(debug);
    const XWindow window = main_window();
    ASSERT_TRUE(window) << program->error_output();

    const Geometry centred{(XSession::kScreenWidth - 380) / 2, (XSession::kScreenHeight - 220) / 2, 380, 220};
    EXPECT_TRUE(x.eventually([&] { return x.geometry(window) == centred; }))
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
