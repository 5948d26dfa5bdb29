// The program comes back where and as large as its window was, driven from
// outside with xdotool: moved and resized, closed through the page's close
// button or ended by SIGTERM, started again. A remembered rectangle that no
// monitor shows any more comes back on the screen.
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "app/support/shell_fixture.h"

namespace strikeloom::testing {
namespace {

using namespace std::chrono_literals;

class WindowMemoryTest : public ShellTest {
protected:
    std::filesystem::path state_file() const { return home.path() / "state" / "strikeloom" / "window.ini"; }

    // The program's window at `wanted` once the page has grown it: the
    // growth's last step is the minimum size, after its last centring.
    XWindow grown_at(const Geometry& wanted) {
        const auto window = x.find_window("Strikeloom", 30s);
        if (!window) {
            ADD_FAILURE() << "no window titled Strikeloom";
            return 0;
        }
        const bool grown = x.eventually(
            [&] {
                return x.min_size(*window) == std::pair{780, 560} && x.geometry(*window) == wanted;
            },
            30s);
        EXPECT_TRUE(grown) << "wanted " << describe(wanted) << ", is " << describe(x.geometry(*window));
        return grown ? *window : 0;
    }

    // Whether the screen shows the title bar's close button (its light x,
    // 25 pixels in from the right edge, 19 down) where the window's size
    // puts it now. Until the page has been laid out again at a new size, a
    // click there would land beside the page, and nothing would close it.
    bool close_button_shown(XWindow window) {
        const Geometry at = x.geometry(window);
        int light = 0;
        for (const std::uint32_t rgb : x.pixels({at.x + at.width - 33, at.y + 11, 16, 16})) {
            light += ((rgb >> 16 & 0xff) > 90 && (rgb >> 8 & 0xff) > 90 && (rgb & 0xff) > 90) ? 1 : 0;
        }
        return light >= 12;
    }

    // Whether the program has remembered this geometry: it writes it once the
    // window has stayed still for a moment, so the window has settled there
    // (GTK has laid the window out at its new size, the page with it).
    bool remembered(const Geometry& g) const {
        std::ifstream file(state_file());
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        return text == "[window]\nx=" + std::to_string(g.x) + "\ny=" + std::to_string(g.y) +
                           "\nwidth=" + std::to_string(g.width) + "\nheight=" + std::to_string(g.height) + "\n";
    }

    void move_and_resize(XWindow window, const Geometry& to) {
        const std::string id = std::to_string(window);
        x.xdotool({"windowsize", id, std::to_string(to.width), std::to_string(to.height)});
        x.xdotool({"windowmove", id, std::to_string(to.x), std::to_string(to.y)});
        EXPECT_TRUE(x.eventually([&] { return x.geometry(window) == to; }))
            << "wanted " << describe(to) << ", is " << describe(x.geometry(window));
    }
};

const Geometry kCentred{(XSession::kScreenWidth - 820) / 2, (XSession::kScreenHeight - 580) / 2, 820, 580};

TEST_F(WindowMemoryTest, ComesBackWhereAndAsLargeAsItWasClosed) {
    enum class End { CloseButton, Sigterm };
    struct Case {
        const char* what;
        End end;
        Geometry moved_to;
    };
    const Case cases[] = {
        {"closed with the page's close button", End::CloseButton, {100, 150, 900, 640}},
        {"ended by SIGTERM", End::Sigterm, {412, 301, 801, 577}},
    };
    Geometry before = kCentred;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The close button is the page's: click it once the page has its
        // working layout, which can come after the window has grown (with
        // WebKit 2.54 it mostly does), and a click before it goes nowhere.
        Env debug = env;
        debug["G_MESSAGES_DEBUG"] = "strikeloom";
        auto program = start_program(debug);
        const XWindow window = grown_at(before);
        ASSERT_TRUE(window) << program->error_output();
        ASSERT_TRUE(program->next_line(
            [](const std::string& l) { return l.find("the page has its working layout") != std::string::npos; }, 60s))
            << program->error_output();
        move_and_resize(window, c.moved_to);
        if (c.end == End::CloseButton) {
            // A click in the moments after the growth ends may come before
            // the window has laid itself out at the size it was just given
            // (the press then reaches the window beside the page, and
            // nothing closes it): the user clicks the close button the
            // screen shows, once the window has settled.
            ASSERT_TRUE(x.eventually([&] { return remembered(c.moved_to); }))
                << "the program did not remember " << describe(c.moved_to);
            ASSERT_TRUE(x.eventually([&] { return x.geometry(window) == c.moved_to && close_button_shown(window); }))
                << "the close button does not show at the window's new size; the window is at "
                << describe(x.geometry(window));
            x.xdotool({"mousemove", std::to_string(c.moved_to.x + c.moved_to.width - 25),
                       std::to_string(c.moved_to.y + 19), "click", "1"});
        } else {
            program->signal(SIGTERM);
        }
        ASSERT_EQ(program->wait(), 0) << program->error_output() << "\nthe window is at "
                                      << describe(x.geometry(window));
        ASSERT_TRUE(program->wait_for_group());

        auto again = start_program(env);
        ASSERT_TRUE(grown_at(c.moved_to)) << again->error_output();
        again->signal(SIGTERM);
        ASSERT_EQ(again->wait(), 0) << again->error_output();
        ASSERT_TRUE(again->wait_for_group());
        before = c.moved_to;
    }
}

TEST_F(WindowMemoryTest, ARectangleNoMonitorShowsComesBackOnTheScreen) {
    struct Case {
        const char* what;
        const char* file;
        Geometry comes_back;
    };
    const Case cases[] = {
        {"beyond the screen's bottom right corner",
         "[window]\nx=3000\ny=2500\nwidth=900\nheight=640\n",
         {XSession::kScreenWidth - 900, XSession::kScreenHeight - 640, 900, 640}},
        {"its title bar above the screen", "[window]\nx=200\ny=-100\nwidth=820\nheight=580\n", {200, 0, 820, 580}},
        {"larger than the screen",
         "[window]\nx=-50\ny=10\nwidth=2000\nheight=1500\n",
         {0, 0, XSession::kScreenWidth, XSession::kScreenHeight}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::create_directories(state_file().parent_path());
        std::ofstream(state_file()) << c.file;
        auto program = start_program(env);
        ASSERT_TRUE(grown_at(c.comes_back)) << program->error_output();
        program->signal(SIGTERM);
        ASSERT_EQ(program->wait(), 0) << program->error_output();
        ASSERT_TRUE(program->wait_for_group());
    }
}

}  // namespace
}  // namespace strikeloom::testing
