// The size the page grows the window to after its loader, which must fit
// the monitor's work area whole.
#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "app/shell/main_window.h"

namespace {

using strikeloom::app::grown_size;
using Size = std::pair<int, int>;

// Without a remembered size the result starts from 820 by 580. A remembered one is raised to at
// least 780 by 560, so 500 by 300 grows in both directions. The work area then caps each side.
TEST(GrownSize, TheRememberedOrTheWorkingSizeWithinTheWorkArea) {
    struct Case {
        std::optional<Size> remembered;
        std::optional<GdkRectangle> area;
        Size grown;
    };
    // The cap wins over the starting size: 820 by 580 in an 800 by 568 area gives 800 by 568. Only
    // the area's extent matters, not its offset, and an area of zero size is ignored like an
    // absent one.
    const Case cases[] = {
        {std::nullopt, std::nullopt, {820, 580}},
        {std::nullopt, GdkRectangle{0, 0, 1280, 1024}, {820, 580}},
        {Size{1000, 700}, GdkRectangle{0, 0, 1280, 1024}, {1000, 700}},
        {Size{500, 300}, GdkRectangle{0, 0, 1280, 1024}, {780, 560}},
        {std::nullopt, GdkRectangle{0, 32, 800, 568}, {800, 568}},
        {Size{2000, 1500}, GdkRectangle{1280, 0, 1024, 768}, {1024, 768}},
        {std::nullopt, GdkRectangle{0, 0, 0, 0}, {820, 580}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(grown_size(c.remembered, c.area), c.grown)
            << (c.remembered ? c.remembered->first : 0) << " in " << (c.area ? c.area->width : 0);
    }
}

}  // namespace
