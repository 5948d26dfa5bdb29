// The program's stored settings as a user meets them, with the real program
// driven with xdotool and what its window shows: a disk that fills up, a
// data folder that is read-only, a record larger than the web view's local
// storage could hold, settings an older version kept in that local storage,
// the data folder's access, and XDG variables that hold relative paths.
// The disks are small tmpfs mounts of the test's own (root only).
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/support/files.h"
#include "app/support/shell_fixture.h"
#include "app/support/small_disk.h"

namespace strikeloom::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Where the controls sit in the grown window, in its own coordinates (read
// off screenshots of the program under Xvfb): the Simple tab's Rate and
// Delay switch, the left column where a notice shows above the tab's cards,
// and the title bar's close button.
constexpr Geometry kRateButton{135, 70, 150, 22};
constexpr Geometry kDelayButton{305, 70, 150, 22};
constexpr Geometry kNoticeArea{12, 45, 468, 150};
constexpr int kCloseX = 795;
constexpr int kCloseY = 19;

class StoredSettingsTest : public ShellTest {
protected:
    // The program with its home in `home`, once its page has its working layout.
    std::unique_ptr<ChildProcess> start_in(const Env& home_env, const std::vector<std::string>& argv = {}) {
        Env debug = home_env;
        debug["G_MESSAGES_DEBUG"] = "strikeloom";
        auto program = argv.empty() ? start_program(debug) : std::make_unique<ChildProcess>(argv, debug);
        const bool shown =
            program
                ->next_line(
                    [](const std::string& l) { return l.find("the page has its working layout") != std::string::npos; },
                    60s)
                .has_value();
        EXPECT_TRUE(shown) << program->error_output();
        window = shown ? grown_window() : 0;
        return program;
    }

    void click(int x_in_window, int y_in_window) {
        const Geometry at = x.geometry(window);
        x.xdotool({"mousemove", std::to_string(at.x + x_in_window), std::to_string(at.y + y_in_window), "click", "1"});
    }
    void click(const Geometry& button) { click(button.x + button.width / 2, button.y + button.height / 2); }

    // The mean brightness of an area of the window.
    double brightness(const Geometry& area) {
        const Geometry at = x.geometry(window);
        const std::vector<std::uint32_t> pixels = x.pixels({at.x + area.x, at.y + area.y, area.width, area.height});
        double sum = 0;
        for (const std::uint32_t rgb : pixels) sum += (rgb >> 16 & 0xff) + (rgb >> 8 & 0xff) + (rgb & 0xff);
        return pixels.empty() ? 0 : sum / (3.0 * static_cast<double>(pixels.size()));
    }
    // Whether the switch shows Delay chosen: its lit thumb (and brighter label) lies under Delay.
    bool delay_chosen() { return brightness(kDelayButton) > brightness(kRateButton) + 2; }
    bool rate_chosen() { return brightness(kRateButton) > brightness(kDelayButton) + 2; }

    // Whether a notice with the red border of a warning shows above the tab's cards.
    bool notice_shown() {
        const Geometry at = x.geometry(window);
        int red = 0;
        for (const std::uint32_t rgb :
             x.pixels({at.x + kNoticeArea.x, at.y + kNoticeArea.y, kNoticeArea.width, kNoticeArea.height})) {
            const int r = static_cast<int>(rgb >> 16 & 0xff);
            const int g = static_cast<int>(rgb >> 8 & 0xff);
            const int b = static_cast<int>(rgb & 0xff);
            red += (r >= 180 && r >= g + 70 && r >= b + 70) ? 1 : 0;
        }
        return red >= 200;
    }

    // Closes the program with its own close button and waits until it and
    // its web view's helpers have gone.
    void close(ChildProcess& program) {
        click(kCloseX, kCloseY);
        ASSERT_EQ(program.wait(), 0) << program.error_output();
        ASSERT_TRUE(program.wait_for_group());
        ASSERT_TRUE(x.eventually([&] { return !x.find_window("Strikeloom", 0ms); }));
    }

    // Starts the program (or `argv`, which starts it), chooses Delay and closes it.
    void choose_delay_in(const Env& home_env, const std::vector<std::string>& argv = {}) {
        auto program = start_in(home_env, argv);
        click(kDelayButton);
        ASSERT_TRUE(x.eventually([&] { return delay_chosen(); })) << "Delay was not chosen";
        close(*program);
    }

    // Starts the program on a disk that cannot take a write: the page shows
    // the stored Delay, and a change (Rate) is in use but not saved, which
    // the page shows and the program tells on standard error with `reason`.
    // `before_change` runs once the page shows.
    void change_not_saved_in(
        const Env& home_env, const std::string& reason, const std::function<void()>& before_change = [] {}) {
        auto program = start_in(home_env);
        EXPECT_TRUE(delay_chosen()) << "the page does not show the stored Delay";
        EXPECT_FALSE(notice_shown());
        before_change();
        click(kRateButton);
        EXPECT_TRUE(x.eventually([&] { return rate_chosen(); }));
        EXPECT_TRUE(x.eventually([&] { return notice_shown(); })) << "the page does not say the change is not saved";
        const std::string told = "the settings could not be saved: " + reason;
        EXPECT_TRUE(x.eventually([&] { return program->error_output().find(told) != std::string::npos; }))
            << program->error_output();
        close(*program);
    }

    // Stores `entries` in the web view's local storage, where versions before
    // this one kept the page's settings.
    void store_in_local_storage(const Env& home_env, const Json& entries) {
        env = home_env;
        auto shell = start_shell("main.html");
        next_report(*shell, "ready");
        const Json stored = run_in_page(*shell, "const entries = " + entries.dump() +
                                                    "; for (const [k, v] of Object.entries(entries)) "
                                                    "localStorage.setItem(k, v); return localStorage.length;");
        ASSERT_EQ(stored.value("value", 0), static_cast<int>(entries.size())) << stored.dump();
        shell->write_line("0\twindow.webkit.messageHandlers.strikeloomWindow.postMessage({op: 'close'})");
        ASSERT_EQ(shell->wait(), 0) << shell->error_output();
        ASSERT_TRUE(shell->wait_for_group());
    }

    // The records in the program's settings file, each parsed; an empty
    // object for each one that is not there.
    static Json stored_records(const fs::path& home_path) {
        const Json file = Json::parse(contents_of(home_path / "data" / "strikeloom" / "settings.json"), nullptr, false);
        Json records = Json::object();
        for (const char* key : {"strikeloom.cfg", "strikeloom.ui", "strikeloom.presets"}) {
            const bool there = file.is_object() && file.contains(key) && file[key].is_string();
            const Json record = there ? Json::parse(file[key].get<std::string>(), nullptr, false) : Json();
            records[key] = record.is_object() || record.is_array() ? record : Json::object();
        }
        return records;
    }

    XWindow window = 0;
};

const Json kKeptPresets = Json::array({{{"name", "Kept"}, {"cfg", {{"rate", 25}}}}});

// HOME on a 3 MB disk: Delay chosen and kept; the disk filled; a change
// made then is not saved, and the page says so; the disk freed: the page
// shows what was saved before, presets and all.
TEST_F(StoredSettingsTest, AFullDiskLosesOnlyTheChangeMadeWhileFullAndThePageSaysSo) {
    SmallDisk disk(3);
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    const Env on_disk = x.environment(disk.path());
    store_in_local_storage(on_disk, {{"strikeloom.presets", kKeptPresets.dump()}});
    choose_delay_in(on_disk);
    ASSERT_TRUE(disk.fill());
    // The web view's start can free a little room (its own files), which
    // the disk loses again before the change.
    change_not_saved_in(on_disk, "the disk is full", [&] { ASSERT_TRUE(disk.fill()); });
    disk.free();
    {
        auto program = start_in(on_disk);
        EXPECT_TRUE(delay_chosen()) << "the settings saved before the disk filled are gone";
        EXPECT_FALSE(notice_shown());
        close(*program);
    }
    const Json records = stored_records(disk.path());
    EXPECT_EQ(records["strikeloom.cfg"].value("rateMode", ""), "delay") << records.dump();
    ASSERT_TRUE(records["strikeloom.presets"].is_array()) << records.dump();
    ASSERT_EQ(records["strikeloom.presets"].size(), 1u) << records.dump();
    EXPECT_EQ(records["strikeloom.presets"][0].value("name", ""), "Kept");
    EXPECT_EQ(records["strikeloom.presets"][0]["cfg"].value("rate", 0), 25);
}

// The data folder on a disk mounted read-only: the page shows what is
// stored, and says that a change cannot be saved.
TEST_F(StoredSettingsTest, AReadOnlyDataFolderShowsWhatIsStoredAndSaysChangesAreNotSaved) {
    SmallDisk disk(3);
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    const Env on_disk = x.environment(disk.path());
    choose_delay_in(on_disk);
    ASSERT_TRUE(disk.set_read_only(true));
    change_not_saved_in(on_disk, "the disk is read-only");
    ASSERT_TRUE(disk.set_read_only(false));
    EXPECT_EQ(stored_records(disk.path())["strikeloom.cfg"].value("rateMode", ""), "delay");
}

// Presets holding many points, 7 MB in all: more than the web view's local
// storage held (5 MiB for the page), read and kept whole.
TEST_F(StoredSettingsTest, ARecordLargerThanLocalStorageHeldIsReadAndKept) {
    Json points = Json::array();
    for (int i = 0; i < 10000; ++i) points.push_back({{"x", 1000 + i % 800}, {"y", 100 + i % 600}});
    Json presets = Json::array();
    for (int i = 0; i < 40; ++i) {
        presets.push_back(
            {{"name", "Points " + std::to_string(i)}, {"cfg", {{"clickAt", "points"}, {"points", points}}}});
    }
    const Json cfg = {{"rateMode", "delay"}};
    fs::create_directories(home.path() / "data" / "strikeloom");
    std::ofstream(home.path() / "data" / "strikeloom" / "settings.json")
        << Json{{"strikeloom.cfg", cfg.dump()}, {"strikeloom.presets", presets.dump()}}.dump();
    ASSERT_GT(presets.dump().size(), 7'000'000u);

    {
        auto program = start_in(env);
        EXPECT_TRUE(delay_chosen()) << "the page does not show the stored Delay";
        click(kRateButton);
        EXPECT_TRUE(x.eventually([&] { return rate_chosen(); }));
        EXPECT_FALSE(notice_shown());
        close(*program);
    }
    const Json records = stored_records(home.path());
    EXPECT_EQ(records["strikeloom.cfg"].value("rateMode", ""), "rate");
    ASSERT_TRUE(records["strikeloom.presets"].is_array());
    ASSERT_EQ(records["strikeloom.presets"].size(), 40u);
    EXPECT_EQ(records["strikeloom.presets"][39]["cfg"]["points"], points);
}

// A change made just before the window is minimised is on the disk once
// the page's process has ended while the window is hidden, and the program
// ended then (by SIGTERM, as a session's end does) keeps it; the page made
// again as the next start shows it.
TEST_F(StoredSettingsTest, AChangeIsKeptWhenTheProgramEndsWhileThePageRests) {
    const Env home_env = env;
    {
        auto program = start_in(home_env);
        click(kDelayButton);
        ASSERT_TRUE(x.eventually([&] { return delay_chosen(); })) << "Delay was not chosen";
        x.xdotool({"windowminimize", std::to_string(window)});
        ASSERT_TRUE(x.eventually([&] { return !group_runs(program->pid(), "WebKitWebProces"); }, 60s))
            << "the page's process goes on while the window is minimised\n"
            << program->error_output();
        program->signal(SIGTERM);
        ASSERT_EQ(program->wait(), 0) << program->error_output();
        ASSERT_TRUE(program->wait_for_group());
    }
    EXPECT_EQ(stored_records(home.path())["strikeloom.cfg"].value("rateMode", ""), "delay");
    auto program = start_in(home_env);
    EXPECT_TRUE(delay_chosen()) << "the page does not show the stored Delay";
    close(*program);
}

// What an older version kept in the web view's local storage is what the
// program shows and keeps in its own file; local storage no longer holds it.
TEST_F(StoredSettingsTest, SettingsInTheWebViewsLocalStorageAreBroughtOver) {
    const Env home_env = env;
    store_in_local_storage(home_env, {{"strikeloom.cfg", R"({"rateMode":"delay","delayMs":40})"},
                                      {"strikeloom.presets", kKeptPresets.dump()}});
    {
        auto program = start_in(home_env);
        EXPECT_TRUE(delay_chosen()) << "the page does not show the Delay kept in local storage";
        close(*program);
    }
    const Json records = stored_records(home.path());
    EXPECT_EQ(records["strikeloom.cfg"].value("rateMode", ""), "delay") << records.dump();
    EXPECT_EQ(records["strikeloom.cfg"].value("delayMs", 0), 40) << records.dump();
    EXPECT_EQ(records["strikeloom.presets"].size(), 1u) << records.dump();

    auto shell = start_shell("main.html");
    next_report(*shell, "ready");
    const Json left = run_in_page(*shell,
                                  "return [localStorage.getItem('strikeloom.cfg'), "
                                  "localStorage.getItem('strikeloom.presets')];");
    EXPECT_EQ(left.value("value", Json()), Json::array({nullptr, nullptr})) << left.dump();
}

// The data folder as an older version and the web view's user mask left
// it, readable by every user: the program's start makes it, the folders in
// it and the files there were, the user's alone.
TEST_F(StoredSettingsTest, TheDataFolderAndItsFilesAreTheUsersAlone) {
    store_in_local_storage(env, {{"strikeloom.cfg", "{}"}});
    const fs::path data = home.path() / "data" / "strikeloom";
    std::vector<fs::path> before;
    for (const auto& entry : fs::recursive_directory_iterator(data)) {
        if (entry.is_symlink()) continue;
        chmod(entry.path().c_str(), entry.is_directory() ? 0755 : 0644);
        before.push_back(entry.path());
    }
    chmod(data.c_str(), 0755);
    ASSERT_FALSE(before.empty());
    choose_delay_in(env);
    EXPECT_EQ(mode_of(data), 0700u);
    EXPECT_EQ(mode_of(data / "settings.json"), 0600u);
    EXPECT_EQ(mode_of(home.path() / "cache" / "strikeloom"), 0700u);
    for (const fs::path& path : before) {
        if (fs::exists(path)) {
            EXPECT_EQ(mode_of(path) & 077, 0u) << path << " is " << std::oct << mode_of(path);
        }
    }
}

// XDG variables holding relative paths are ignored: the program keeps its
// files where it would with them unset, and none where it was started.
TEST_F(StoredSettingsTest, RelativeXdgPathsAreIgnored) {
    const fs::path started_in = home.path() / "started-in";
    fs::create_directories(started_in);
    Env relative = env;
    for (const auto& [name, value] : {std::pair{"XDG_DATA_HOME", "data"},
                                      {"XDG_CONFIG_HOME", "config"},
                                      {"XDG_STATE_HOME", "./state"},
                                      {"XDG_CACHE_HOME", "cache"},
                                      {"XDG_RUNTIME_DIR", "runtime"}}) {
        relative[name] = value;
    }
    choose_delay_in(relative, {"/bin/sh", "-c", "cd \"$0\" && exec \"$1\"", started_in.string(), STRIKELOOM_PROGRAM});
    std::vector<std::string> made;
    for (const auto& entry : fs::recursive_directory_iterator(started_in)) made.push_back(entry.path().string());
    EXPECT_TRUE(made.empty()) << made.front();
    const Json file =
        Json::parse(contents_of(home.path() / ".local" / "share" / "strikeloom" / "settings.json"), nullptr, false);
    EXPECT_TRUE(file.is_object()) << "no settings under ~/.local/share";
    EXPECT_TRUE(fs::exists(home.path() / ".local" / "state" / "strikeloom" / "window.ini"));
}

}  // namespace
}  // namespace strikeloom::testing
