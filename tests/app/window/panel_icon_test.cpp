// The program's status icon as a panel meets it, with a watcher of the
// test's own on a private session bus: the program registers its icon at
// start, the icon's menu tells the state and starts and stops runs (its
// image changing meanwhile), shows the window and quits. With "Keep running
// in the panel when the window is closed" on, closing the window hides it
// while a panel shows the icon, and the icon brings it back; otherwise, and
// where no panel reads the icons, closing ends the program as before.
#include <signal.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/support/page_storage.h"
#include "app/support/panel_watcher.h"
#include "app/support/shell_fixture.h"
#include "app/support/x_tray.h"
#include "platform/backends.h"
#include "support/session_bus.h"

namespace strikeloom::testing {
namespace {

using namespace std::chrono_literals;

// The menu's entries by id, as the program lays them out.
constexpr int kStateEntry = 1;
constexpr int kRunEntry = 3;
constexpr int kShowEntry = 4;
constexpr int kQuitEntry = 6;
// The title bar's close button, in the grown window.
constexpr int kCloseX = 795;
constexpr int kCloseY = 19;

std::string labels(const std::vector<MenuEntry>& menu) {
    std::string out;
    for (const MenuEntry& entry : menu)
        out += std::to_string(entry.id) + ":" + entry.label + (entry.enabled ? "" : "(off)") + " ";
    return out;
}

std::string label_of(const std::vector<MenuEntry>& menu, int id) {
    const auto found = std::find_if(menu.begin(), menu.end(), [id](const MenuEntry& e) { return e.id == id; });
    return found == menu.end() ? "" : found->label;
}

class PanelIconTest : public ShellTest {
protected:
    explicit PanelIconTest(WindowManager manager = WindowManager::Openbox) : ShellTest(manager) {}

    void SetUp() override {
        const auto names = backend_names();
        if (std::find(names.begin(), names.end(), "x11") == names.end()) GTEST_SKIP() << "needs the x11 input backend";
        ShellTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(bus.ready()) << "dbus-daemon did not start";
        env["DBUS_SESSION_BUS_ADDRESS"] = bus.address();
    }

    void TearDown() override { x.xdotool({"keyup", "F6"}); }

    bool window_shown() { return !x.windows("Strikeloom").empty(); }

    void close_window(XWindow window, bool by_manager) {
        if (by_manager) {
            x.request_close(window);
            return;
        }
        const Geometry at = x.geometry(window);
        x.xdotool({"mousemove", std::to_string(at.x + kCloseX), std::to_string(at.y + kCloseY)});
        x.xdotool({"click", "1"});
    }

    SessionBus bus;
};

TEST_F(PanelIconTest, MenuTellsTheStateStartsAndStopsRunsAndQuits) {
    PanelWatcher watcher(bus.address(), true);
    ASSERT_TRUE(watcher.ready());
    auto program = start_program(env);
    const XWindow window = grown_window();
    ASSERT_TRUE(window) << program->error_output();
    ASSERT_TRUE(watcher.item()) << "the program registered no icon\n" << program->error_output();
    EXPECT_EQ(watcher.string_property("Category"), "ApplicationStatus");

    std::vector<MenuEntry> menu = watcher.menu();
    EXPECT_EQ(label_of(menu, kRunEntry), "Start") << labels(menu);
    EXPECT_EQ(label_of(menu, kShowEntry), "Show Strikeloom") << labels(menu);
    EXPECT_EQ(label_of(menu, kQuitEntry), "Quit") << labels(menu);
    EXPECT_EQ(label_of(menu, kStateEntry), "Ready") << labels(menu);
    EXPECT_FALSE(menu.at(0).enabled) << "the state is an entry to click";
    const std::vector<unsigned char> idle = watcher.first_pixmap();
    ASSERT_FALSE(idle.empty());

    // The run's clicks land on the bare desktop.
    x.xdotool({"mousemove", "5", "5"});
    ASSERT_TRUE(watcher.click(kRunEntry));
    ASSERT_TRUE(x.eventually([&] { return label_of(watcher.menu(), kRunEntry) == "Stop"; })) << labels(watcher.menu());
    EXPECT_EQ(label_of(watcher.menu(), kStateEntry), "Clicking");
    EXPECT_EQ(watcher.tooltip_text(), "Clicking");
    const std::vector<unsigned char> running = watcher.first_pixmap();
    EXPECT_EQ(running.size(), idle.size());
    EXPECT_NE(running, idle) << "the icon looks the same during a run";
    EXPECT_TRUE(x.eventually([&] { return watcher.signals_of("NewIcon") >= 1; }));
    EXPECT_TRUE(x.eventually([&] { return x.window_name(window).find("clicking") != std::string::npos; }))
        << "the window does not show the run: " << x.window_name(window);

    ASSERT_TRUE(watcher.click(kRunEntry));
    ASSERT_TRUE(x.eventually([&] { return label_of(watcher.menu(), kRunEntry) == "Start"; }));
    EXPECT_EQ(label_of(watcher.menu(), kStateEntry), "Stopped");
    EXPECT_EQ(watcher.first_pixmap(), idle);

    // A middle click on the icon starts and stops as well.
    ASSERT_TRUE(watcher.call_item("SecondaryActivate"));
    EXPECT_TRUE(x.eventually([&] { return label_of(watcher.menu(), kRunEntry) == "Stop"; }));
    ASSERT_TRUE(watcher.call_item("SecondaryActivate"));
    EXPECT_TRUE(x.eventually([&] { return label_of(watcher.menu(), kRunEntry) == "Start"; }));

    ASSERT_TRUE(watcher.click(kQuitEntry));
    EXPECT_EQ(program->wait(), 0) << program->error_output();
}

// A panel that comes after the program takes its icon as well.
TEST_F(PanelIconTest, IconRegistersWithAPanelThatComesLater) {
    auto program = start_program(env);
    ASSERT_TRUE(grown_window()) << program->error_output();
    PanelWatcher watcher(bus.address(), true);
    ASSERT_TRUE(watcher.ready());
    ASSERT_TRUE(watcher.item()) << program->error_output();
    EXPECT_EQ(label_of(watcher.menu(), kRunEntry), "Start");
}

struct CloseCase {
    const char* name;
    WindowManager manager;
    bool by_manager;  // the window manager's close, else the page's close button
    bool keep;        // the page's choice, stored
    bool host;        // a panel reads the icons
    bool hidden;      // the program keeps running without its window
};

void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.name; }

class PanelCloseTest : public PanelIconTest, public ::testing::WithParamInterface<CloseCase> {
protected:
    PanelCloseTest() : PanelIconTest(GetParam().manager) {}
};

const CloseCase kCloseCases[] = {
    {"KeptByTheCloseButton", WindowManager::Openbox, false, true, true, true},
    {"KeptByTheWindowManagersClose", WindowManager::Openbox, true, true, true, true},
    {"KeptWithoutAWindowManager", WindowManager::Absent, false, true, true, true},
    {"EndsWhenTheChoiceIsOff", WindowManager::Openbox, false, false, true, false},
    {"EndsWhenNoPanelShowsTheIcon", WindowManager::Openbox, false, true, false, false},
};

TEST_P(PanelCloseTest, ClosingTheWindow) {
    const CloseCase& c = GetParam();
    if (c.keep) {
        ASSERT_TRUE(store_page_record(home.path() / "data", "strikeloom.ui", R"({"keepInPanel":true})"));
    }
    PanelWatcher watcher(bus.address(), c.host);
    ASSERT_TRUE(watcher.ready());
    auto program = start_program(env);
    const XWindow window = grown_window();
    ASSERT_TRUE(window) << program->error_output();
    ASSERT_TRUE(watcher.item()) << program->error_output();
    ASSERT_TRUE(watcher.host_asked());

    close_window(window, c.by_manager);
    if (!c.hidden) {
        EXPECT_EQ(program->wait(), 0) << program->error_output();
        return;
    }
    ASSERT_TRUE(x.eventually([&] { return !window_shown(); })) << "the window still shows";
    EXPECT_FALSE(program->wait(500ms)) << "the program ended\n" << program->error_output();
    // The hotkey still works, and the icon tells of the run.
    x.xdotool({"mousemove", "5", "5"});
    x.xdotool({"key", "F6"});
    EXPECT_TRUE(x.eventually([&] { return label_of(watcher.menu(), kRunEntry) == "Stop"; }));
    x.xdotool({"key", "F6"});
    EXPECT_TRUE(x.eventually([&] { return label_of(watcher.menu(), kRunEntry) == "Start"; }));

    // Show brings the window back where it was; a click on the icon too.
    ASSERT_TRUE(watcher.click(kShowEntry));
    ASSERT_TRUE(x.eventually([&] { return window_shown(); })) << program->error_output();
    EXPECT_EQ(x.geometry(x.find_window("Strikeloom").value_or(0)), kGrown);
    close_window(x.find_window("Strikeloom").value_or(0), c.by_manager);
    ASSERT_TRUE(x.eventually([&] { return !window_shown(); }));
    ASSERT_TRUE(watcher.call_item("Activate"));
    ASSERT_TRUE(x.eventually([&] { return window_shown(); }));

    program->signal(SIGTERM);
    EXPECT_EQ(program->wait(), 0) << program->error_output();
}

// The choice as a user makes it: the Settings tab's switch, then the
// window's close button.
TEST_F(PanelIconTest, SwitchedOnInTheSettingsTabClosingKeepsItRunning) {
    // In the grown window: the Settings tab, and the ON of the choice at the
    // right of the Appearance heading.
    constexpr int kSettingsX = 445;
    constexpr int kSettingsY = 20;
    constexpr int kOnX = 440;
    constexpr int kOnY = 76;
    PanelWatcher watcher(bus.address(), true);
    ASSERT_TRUE(watcher.ready());
    auto program = start_program(env);
    const XWindow window = grown_window();
    ASSERT_TRUE(window) << program->error_output();
    ASSERT_TRUE(watcher.host_asked()) << program->error_output();
    const Geometry at = x.geometry(window);
    x.xdotool({"mousemove", std::to_string(at.x + kSettingsX), std::to_string(at.y + kSettingsY), "click", "1"});
    // The switch is stored once it is on: the settings file says so.
    const auto stored = [&] {
        std::ifstream file(home.path() / "data" / "strikeloom" / "settings.json");
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        return text.find(R"(\"keepInPanel\":true)") != std::string::npos;
    };
    ASSERT_TRUE(x.eventually([&] {
        x.xdotool({"mousemove", std::to_string(at.x + kOnX), std::to_string(at.y + kOnY), "click", "1"});
        return x.eventually(stored, 1s);
    })) << "the switch was not stored";
    close_window(window, false);
    ASSERT_TRUE(x.eventually([&] { return !window_shown(); })) << "the window still shows";
    EXPECT_FALSE(program->wait(500ms)) << "the program ended\n" << program->error_output();
    program->signal(SIGTERM);
    EXPECT_EQ(program->wait(), 0) << program->error_output();
}

// Where no watcher takes StatusNotifierItems, the icon docks in an X11
// system tray: its image gains the run's dot during a run, and with the
// choice on, closing the window hides it and a click on the icon brings it
// back.
TEST_F(PanelIconTest, WithoutAWatcherTheIconDocksInTheX11Tray) {
    ASSERT_TRUE(store_page_record(home.path() / "data", "strikeloom.ui", R"({"keepInPanel":true})"));
    XTray tray(x.name());
    ASSERT_TRUE(tray.ready()) << "the tray selection could not be had";
    auto program = start_program(env);
    const XWindow window = grown_window();
    ASSERT_TRUE(window) << program->error_output();
    const std::optional<Geometry> icon = tray.icon();
    ASSERT_TRUE(icon) << "no icon docked in the tray\n" << program->error_output();
    // The run's dot: the accent's green in the icon's lower right quarter.
    const auto dot = [&] {
        int green = 0;
        for (const std::uint32_t rgb :
             x.pixels({icon->x + icon->width / 2, icon->y + icon->height / 2, icon->width / 2, icon->height / 2})) {
            const int r = static_cast<int>(rgb >> 16 & 0xff);
            const int g = static_cast<int>(rgb >> 8 & 0xff);
            const int b = static_cast<int>(rgb & 0xff);
            green += (g >= 150 && g >= r + 80 && g >= b + 80) ? 1 : 0;
        }
        return green;
    };
    const int idle = dot();
    x.xdotool({"mousemove", "5", "5"});
    x.xdotool({"key", "F6"});
    EXPECT_TRUE(x.eventually([&] { return dot() >= idle + 8; })) << "the icon shows no run: " << idle << " " << dot();
    x.xdotool({"key", "F6"});
    EXPECT_TRUE(x.eventually([&] { return dot() <= idle + 2; })) << "the icon still shows the run";

    close_window(window, false);
    ASSERT_TRUE(x.eventually([&] { return !window_shown(); })) << "the window still shows";
    EXPECT_FALSE(program->wait(500ms)) << "the program ended\n" << program->error_output();
    x.xdotool({"mousemove", std::to_string(icon->x + icon->width / 2), std::to_string(icon->y + icon->height / 2),
               "click", "1"});
    ASSERT_TRUE(x.eventually([&] { return window_shown(); })) << "a click on the icon did not bring the window back";
    program->signal(SIGTERM);
    EXPECT_EQ(program->wait(), 0) << program->error_output();
}

// A window hidden to the panel comes back when the panel goes away.
TEST_F(PanelIconTest, HiddenWindowComesBackWhenThePanelGoes) {
    ASSERT_TRUE(store_page_record(home.path() / "data", "strikeloom.ui", R"({"keepInPanel":true})"));
    auto watcher = std::make_unique<PanelWatcher>(bus.address(), true);
    ASSERT_TRUE(watcher->ready());
    auto program = start_program(env);
    const XWindow window = grown_window();
    ASSERT_TRUE(window) << program->error_output();
    ASSERT_TRUE(watcher->item()) << program->error_output();
    ASSERT_TRUE(watcher->host_asked());
    close_window(window, false);
    ASSERT_TRUE(x.eventually([&] { return !window_shown(); })) << "the window still shows";
    watcher.reset();
    EXPECT_TRUE(x.eventually([&] { return window_shown(); })) << program->error_output();
    // The panel started again: the icon is in it once more.
    PanelWatcher again(bus.address(), true);
    ASSERT_TRUE(again.ready());
    EXPECT_TRUE(again.item()) << program->error_output();
    EXPECT_EQ(label_of(again.menu(), kRunEntry), "Start");
    program->signal(SIGTERM);
    EXPECT_EQ(program->wait(), 0) << program->error_output();
}

INSTANTIATE_TEST_SUITE_P(Cases, PanelCloseTest, ::testing::ValuesIn(kCloseCases),
                         [](const ::testing::TestParamInfo<CloseCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
}  // namespace strikeloom::testing
