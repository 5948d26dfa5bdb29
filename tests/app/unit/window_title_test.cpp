// The window's title: the product's name, and during a run its rate to
// three significant figures.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "app/window/window_title.h"

namespace {

using strikeloom::app::window_title;

// Compares the title with a table of rates: a stopped run shows the bare name whatever the rate,
// and a running one shows the rate rounded, without trailing zeros.
TEST(WindowTitle, NamesARunAndItsRate) {
    struct Case {
        bool running;
        double rate;
        const char* title;
    };
    // Rounding comes before the zeros are dropped: 9.796 becomes 9.80 and then 9.8, while 9.7949
    // stays 9.79. 99.96 rounds up into a third whole digit, 10000 is written out without an
    // exponent, and NaN reads as 0.
    const Case cases[] = {
        {false, 9.8, "Strikeloom"},
        {true, 9.8, "Strikeloom \u2014 clicking 9.8/s"},
        {true, 9.80392156862745, "Strikeloom \u2014 clicking 9.8/s"},
        {true, 9.796, "Strikeloom \u2014 clicking 9.8/s"},
        {true, 9.7949, "Strikeloom \u2014 clicking 9.79/s"},
        {true, 99.8, "Strikeloom \u2014 clicking 99.8/s"},
        {true, 99.96, "Strikeloom \u2014 clicking 100/s"},
        {true, 123.4, "Strikeloom \u2014 clicking 123/s"},
        {true, 10000, "Strikeloom \u2014 clicking 10000/s"},
        {true, 0.5, "Strikeloom \u2014 clicking 0.5/s"},
        {true, 1.0 / 60, "Strikeloom \u2014 clicking 0.0167/s"},
        {true, 0, "Strikeloom \u2014 clicking 0/s"},
        {true, std::numeric_limits<double>::quiet_NaN(), "Strikeloom \u2014 clicking 0/s"},
    };
    for (const Case& c : cases) EXPECT_EQ(window_title(c.running, c.rate), c.title) << c.rate;
}

}  // namespace
