// The window's growth after the loader, frame by frame as the X server shows
// it: the page is laid out at the size the window grows to, centred in the
// window, and the window stays centred on the screen, so every part of the
// page stays where it is on the screen while more of it comes into view. A
// frame that shows the page elsewhere (drawn at an old size or an old
// position, cut off) is a torn one. Under openbox and without a window
// manager.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/support/shell_fixture.h"

namespace strikeloom::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The deck's green Start button in the grown window, and around it on the
// screen the area searched for it.
constexpr Geometry kStart{584, 410, 136, 40};
constexpr int kSearch = 40;

// The box around the pixels of the accent's green (also faded, as the page
// fades in) in `pixels` of `area`; nothing without any.
std::optional<Geometry> green_box(const std::vector<std::uint32_t>& pixels, const Geometry& area) {
    int left = area.width;
    int top = area.height;
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x) {
            const std::uint32_t rgb = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(area.width) +
                                             static_cast<std::size_t>(x)];
            const int r = static_cast<int>(rgb >> 16 & 0xff);
            const int g = static_cast<int>(rgb >> 8 & 0xff);
            const int b = static_cast<int>(rgb & 0xff);
            if (g < 60 || g < r + 25 || g < b + 25) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return std::nullopt;
    return Geometry{area.x + left, area.y + top, right - left + 1, bottom - top + 1};
}

bool contains(const Geometry& outer, const Geometry& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

class GrowthTest : public ShellTest, public ::testing::WithParamInterface<WindowManager> {
protected:
    GrowthTest() : ShellTest(GetParam()) {}
};

TEST_P(GrowthTest, PageStaysInPlaceOnTheScreenWhileTheWindowGrows) {
    auto program = start_program(env);
    const auto window = x.find_window("Strikeloom", 30s);
    ASSERT_TRUE(window) << program->error_output();
    const Geometry start{kGrown.x + kStart.x, kGrown.y + kStart.y, kStart.width, kStart.height};
    const Geometry area{start.x - kSearch, start.y - kSearch, start.width + 2 * kSearch, start.height + 2 * kSearch};

    // Every frame from the loader to the end of the growth (the minimum
    // size comes last), as fast as the server gives them.
    std::vector<XSession::Frame> frames;
    const auto deadline = Clock::now() + 60s;
    while (!(x.min_size(*window) == std::pair{780, 560} && x.geometry(*window) == kGrown)) {
        ASSERT_LT(Clock::now(), deadline) << "the window did not grow; it is at " << describe(x.geometry(*window));
        XSession::Frame f = x.frame(*window, area);
        // Only frames in which the window is already larger than the loader
        // and shows all of the button's place.
        if (f.window.width > 380 && contains(f.window, area)) frames.push_back(std::move(f));
    }
    // The page once it has grown, settled.
    std::optional<Geometry> settled;
    ASSERT_TRUE(x.eventually([&] {
        settled = green_box(x.pixels(area), area);
        return settled && std::abs(settled->width - kStart.width) <= 4;
    })) << "no Start button on the grown page";

    int compared = 0;
    int torn = 0;
    std::string seen;
    for (const XSession::Frame& f : frames) {
        const auto box = green_box(f.pixels, area);
        if (!box) continue;  // not drawn yet, or still faded out
        ++compared;
        const bool in_place = std::abs(box->x - settled->x) <= 3 && std::abs(box->y - settled->y) <= 3 &&
                              std::abs(box->width - settled->width) <= 6 &&
                              std::abs(box->height - settled->height) <= 6;
        if (!in_place) {
            ++torn;
            if (seen.size() < 2000) seen += "\n  window " + describe(f.window) + ": the button at " + describe(*box);
        }
    }
    EXPECT_GE(compared, 3) << "too few frames of the growth were seen";
    EXPECT_EQ(torn, 0) << compared << " frames, the button at " << describe(*settled) << " once grown; torn:" << seen;

    program->signal(SIGTERM);
    ASSERT_EQ(program->wait(), 0) << program->error_output();
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, GrowthTest, ::testing::Values(WindowManager::Openbox, WindowManager::Absent),
                         [](const ::testing::TestParamInfo<WindowManager>& param) {
                             return param.param == WindowManager::Openbox ? "Openbox" : "NoWindowManager";
                         });

}  // namespace
}  // namespace strikeloom::testing
