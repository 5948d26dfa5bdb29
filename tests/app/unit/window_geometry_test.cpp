// The remembered window geometry: its file, and how it is brought back onto
// the monitors there are at the next start.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/shell/window_geometry.h"

namespace {

using strikeloom::app::centred_on;
using strikeloom::app::parse_window_geometry;
using strikeloom::app::read_window_geometry;
using strikeloom::app::Rect;
using strikeloom::app::RememberedGeometry;
using strikeloom::app::settle_window_geometry;
using strikeloom::app::Settled;
using strikeloom::app::write_window_geometry;

// Checks the remembered window rectangle on its whole way, from text through a file to a place on
// screen. Most tests are tables of cases, and a failing row names itself by its text, label or
// rectangle. Paths that could block or never end are read in a forked child with limits, so a bad
// read shows as a status and does not stall the suite. The tests that touch the disk work in
// folders named after the process id, which keeps parallel runs apart, and remove them as their
// last step.
std::string describe(const Rect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

// The size decides whether there is a result at all: with width or height absent, zero, negative,
// 32768 or not a plain number, nothing is read. The position is all or nothing and costs only
// itself: x=40000, x=left or a missing y gives 0,0 with the flag false, and the size still counts.
// The row with -32768 and 32767 holds the outermost values that are accepted.
TEST(WindowGeometry, ReadsTheFilesTextOrNothing) {
    struct Case {
        const char* text;
        std::optional<RememberedGeometry> read;
    };
    const Case cases[] = {
        {"[window]\nx=100\ny=-20\nwidth=900\nheight=640\n", RememberedGeometry{{100, -20, 900, 640}, true}},
        {"[window]\nwidth=900\nheight=640\n", RememberedGeometry{{0, 0, 900, 640}, false}},
        {"[window]\nx=100\nwidth=900\nheight=640\n", RememberedGeometry{{0, 0, 900, 640}, false}},
        {"[window]\nx=left\ny=5\nwidth=900\nheight=640\n", RememberedGeometry{{0, 0, 900, 640}, false}},
        {"[window]\nx=40000\ny=5\nwidth=900\nheight=640\n", RememberedGeometry{{0, 0, 900, 640}, false}},
        {"[window]\nx=-32768\ny=32767\nwidth=1\nheight=32767\n", RememberedGeometry{{-32768, 32767, 1, 32767}, true}},
        {"[window]\nwidth=900\n", std::nullopt},
        {"[window]\nwidth=0\nheight=640\n", std::nullopt},
        {"[window]\nwidth=-900\nheight=640\n", std::nullopt},
        {"[window]\nwidth=32768\nheight=640\n", std::nullopt},
        {"[window]\nwidth=900px\nheight=640\n", std::nullopt},
        {"[other]\nwidth=900\nheight=640\n", std::nullopt},
        {"width=900\nheight=640\n", std::nullopt},
        {"", std::nullopt},
        {"\x89PNG\r\n", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_window_geometry(c.text), c.read) << c.text;
}

TEST(WindowGeometry, WritesAndReadsBackTheFileMakingItsFolder) {
    const auto folder = std::filesystem::temp_directory_path() / ("window-geometry-" + std::to_string(getpid()));
    // Neither the folder nor "state" inside it exists yet, so the first write has to create two
    // levels.
    const std::string path = (folder / "state" / "window.ini").string();
    EXPECT_EQ(read_window_geometry(path), std::nullopt);
    // The order matters: the second geometry has no position and is written over the first, so an
    // x or y left behind by the first write would make the comparison fail.
    for (const RememberedGeometry& g :
         {RememberedGeometry{{-5, 12, 820, 580}, true}, RememberedGeometry{{0, 0, 1024, 700}, false}}) {
        ASSERT_TRUE(write_window_geometry(path, g));
        EXPECT_EQ(read_window_geometry(path), g);
    }
    // A file cut off in the middle of a value. The unnamed stream closes at the end of the
    // statement, so the text is on disk before the read.
    std::ofstream(path) << "[window]\nwidth=";
    EXPECT_EQ(read_window_geometry(path), std::nullopt);
    std::filesystem::remove_all(folder);
}

// Reads `path` in a child process held to 5 seconds and 512 MiB: 0 when it
// found no geometry, 1 when it found one, anything else when it hung or
// failed; and the most memory it held, in KiB.
struct BoundedRead {
    int status = -1;
    long peak_kib = 0;
};
// Forking turns a hang or a runaway read into a number. When the alarm ends the child, SIGALRM is
// signal 14 on Linux, so the status becomes 128 + 14 = 142, which matches neither 0 nor 1.
BoundedRead read_in_bounds(const std::filesystem::path& path) {
    const pid_t child = fork();
    if (child == 0) {
        // Soft and hard limit alike, in bytes. It caps the address space, so endless reading makes
        // an allocation fail in the child before the machine runs short.
        const rlimit memory{512u << 20, 512u << 20};
        setrlimit(RLIMIT_AS, &memory);
        alarm(5);
        // _exit and not exit: the child holds copies of the parent's output buffers and exit
        // handlers, and must neither flush nor run them a second time.
        _exit(read_window_geometry(path.string()) ? 1 : 0);
    }
    int status = 0;
    rusage usage{};
    // wait4 reports the resource use of this one child. Linux gives ru_maxrss in KiB, the unit of
    // peak_kib.
    wait4(child, &status, 0, &usage);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), usage.ru_maxrss};
}

TEST(WindowGeometry, ReadsNothingButASmallRegularFile) {
    const auto dir = std::filesystem::temp_directory_path() / ("strikeloom-geometry-" + std::to_string(getpid()));
    // A folder left by an earlier process with the same id would make the symlink and mkfifo calls
    // fail.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string good = "[window]\nx=10\ny=20\nwidth=900\nheight=640\n";
    std::ofstream(dir / "regular") << good;
    std::filesystem::create_symlink(dir / "regular", dir / "link-to-a-file");
    std::filesystem::create_symlink("/dev/zero", dir / "link-to-dev-zero");
    // Nobody writes to this fifo, so a plain blocking open for reading would wait until the alarm.
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::filesystem::create_directories(dir / "folder");
    // The valid geometry comes first, followed by 8192 filler characters. A reader that merely
    // stopped at a limit would still find the geometry and give 1; the expected 0 needs the size
    // itself to be refused.
    std::ofstream(dir / "large") << good << std::string(8192, '#') << "\n";

    struct Case {
        const char* name;
        int read;
    };
    // The link to the regular file leads to valid text and still counts as nothing, so it is the
    // link that is refused and not its target.
    const Case cases[] = {
        {"regular", 1}, {"link-to-a-file", 0}, {"link-to-dev-zero", 0}, {"fifo", 0},
        {"folder", 0},  {"large", 0},          {"absent", 0},
    };
    for (const Case& c : cases) {
        const BoundedRead read = read_in_bounds(dir / c.name);
        EXPECT_EQ(read.status, c.read) << c.name;
        // 64 MiB, far below the child's 512 MiB limit, so a read that grows large but still ends
        // with the right status is noticed too.
        EXPECT_LT(read.peak_kib, 64 * 1024) << c.name << " was read without bound";
    }
    std::filesystem::remove_all(dir);
}

TEST(WindowGeometry, ComesBackOnTheMonitorsThereAreNow) {
    // Two monitors side by side; the primary one has a panel at its top.
    const std::vector<Rect> two = {{0, 32, 1920, 1048}, {1920, 0, 1280, 1024}};
    // The primary monitor alone, as after the second one was unplugged.
    const std::vector<Rect> one = {two[0]};
    struct Case {
        const char* what;
        RememberedGeometry remembered;
        std::vector<Rect> areas;
        Settled settled;
    };
    // A rectangle whose title bar can still be reached keeps its place, even with its lower part
    // off screen: at x=1400, 1920 - 1400 = 520 pixels remain and nothing moves. At x=1880 only 40
    // remain, so it is pushed fully inside, to x = 1920 - 900 = 1020 and y = 32 + 1048 - 640 =
    // 440. The larger overlap picks the monitor: from x=1800, 120 pixels of the width lie on the
    // first and 700 on the second, giving index 1.
    const Case cases[] = {
        {"on screen", {{100, 150, 900, 640}, true}, two, {{100, 150, 900, 640}, 0}},
        {"on the second monitor", {{2000, 100, 820, 580}, true}, two, {{2000, 100, 820, 580}, 1}},
        {"across both, mostly on the second", {{1800, 100, 820, 580}, true}, two, {{1800, 100, 820, 580}, 1}},
        {"partly off the right edge, title bar still reachable",
         {{1400, 500, 900, 640}, true},
         one,
         {{1400, 500, 900, 640}, 0}},
        {"title bar under the panel", {{100, 10, 900, 640}, true}, two, {{100, 32, 900, 640}, 0}},
        {"title bar above the screen", {{100, -300, 900, 640}, true}, two, {{100, 32, 900, 640}, 0}},
        {"only a sliver of the title bar left", {{1880, 500, 900, 640}, true}, one, {{1020, 440, 900, 640}, 0}},
        {"fully off, to the left", {{-3000, 200, 820, 580}, true}, two, {{0, 200, 820, 580}, 0}},
        {"fully off, below the second monitor", {{2500, 3000, 820, 580}, true}, two, {{2380, 444, 820, 580}, 1}},
        {"second monitor gone", {{2000, 100, 820, 580}, true}, one, {{1100, 100, 820, 580}, 0}},
        {"larger than its monitor", {{1950, 10, 1500, 1200}, true}, two, {{1920, 0, 1280, 1024}, 1}},
        {"larger than the only monitor left", {{2000, 100, 2400, 1200}, true}, one, {{0, 32, 1920, 1048}, 0}},
        {"smaller than the page's minimum: kept", {{100, 150, 200, 100}, true}, two, {{100, 150, 200, 100}, 0}},
        {"size only", {{0, 0, 900, 640}, false}, two, {{0, 0, 900, 640}, 0}},
        {"size only, larger than the primary monitor", {{0, 0, 2400, 1200}, false}, two, {{0, 0, 1920, 1048}, 0}},
    };
    for (const Case& c : cases) {
        const auto settled = settle_window_geometry(c.remembered, c.areas, 0);
        // Has to stop the test, since the next lines dereference the result.
        ASSERT_TRUE(settled) << c.what;
        EXPECT_EQ(settled->rect, c.settled.rect) << c.what << ": " << describe(settled->rect);
        EXPECT_EQ(settled->monitor, c.settled.monitor) << c.what;
    }
    // Without a position the primary monitor counts, whichever it is.
    EXPECT_EQ(settle_window_geometry({{0, 0, 1500, 1200}, false}, two, 1), (Settled{{0, 0, 1280, 1024}, 1}));
    // With no monitor there is nothing to settle on, so even a valid size gives no result.
    EXPECT_EQ(settle_window_geometry({{0, 0, 900, 640}, false}, {}, 0), std::nullopt);
}

TEST(WindowGeometry, CentresOnTheRememberedRectangleInsideTheWorkArea) {
    const Rect area{0, 32, 1280, 992};
    struct Case {
        Rect around;
        int width;
        int height;
        std::pair<int, int> at;
    };
    // The first row gives x = 100 + (900 - 380) / 2 = 360 and y = 150 + (640 - 220) / 2 = 360.
    // Near the far edges centring gives 900 - 200 = 700 and 700 - 130 = 570, which are pulled back
    // to 1280 - 780 = 500 and 1024 - 560 = 464. When the size exceeds the area both edges cannot
    // hold, and the top-left one wins.
    const Case cases[] = {
        {{100, 150, 900, 640}, 380, 220, {360, 360}},  // the loader
        {{100, 150, 900, 640}, 900, 640, {100, 150}},  // the end of the growth: exactly the rectangle
        {{101, 151, 901, 641}, 380, 221, {361, 361}},  // odd differences round towards the rectangle's corner
        {{0, 32, 700, 500}, 780, 560, {0, 32}},        // grown past the rectangle at an edge: kept inside
        {{900, 700, 380, 300}, 780, 560, {500, 464}},  // at the far edges too
        {{0, 0, 1280, 1024}, 1400, 1100, {0, 32}},     // larger than the area: its top-left corner
    };
    for (const Case& c : cases) {
        EXPECT_EQ(centred_on(c.around, c.width, c.height, area), c.at) << describe(c.around) << " " << c.width;
    }
}

}  // namespace
