// Floats in the status record: the shortest text that reads back, in the
// layout the record has always had.
#include "commands/json_number.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "commands/status_json.h"
#include "engine/interval.h"

namespace strikeloom {
namespace {

std::string written(double v) {
    std::string out;
    append_json_number(out, v);
    return out;
}

// The significant digits of a number's text: no sign, point, exponent or
// leading and trailing zeros.
std::string significant(const std::string& text) {
    std::string digits;
    for (const char c : text) {
        if (c == 'e' || c == 'E') break;
        if (c >= '0' && c <= '9') digits += c;
    }
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return "0";
    const std::size_t last = digits.find_last_not_of('0');
    return digits.substr(first, last - first + 1);
}

// The reference: of %.1g to %.17g, the shortest that reads back (below
// 15 digits for values that need no more, and for the subnormal ones,
// which hold fewer). More digits never read back worse, so it is found by
// halving.
std::string shortest_printf(double v) {
    const auto text = [v](int precision) {
        // Sized by a first call: GCC 14 cannot tell that a precision of at
        // most 17 fits any fixed buffer, and warns.
        std::string out(static_cast<std::size_t>(std::snprintf(nullptr, 0, "%.*g", precision, v)), '\0');
        std::snprintf(out.data(), out.size() + 1, "%.*g", precision, v);
        return out;
    };
    int low = 1;
    int high = 17;  // always reads back
    while (low < high) {
        const int middle = (low + high) / 2;
        if (std::strtod(text(middle).c_str(), nullptr) == v) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return text(low);
}

TEST(JsonNumber, TheLayoutOfTheRecord) {
    const std::pair<double, const char*> cases[] = {
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {10, "10.0"},
        {-2.5, "-2.5"},
        {0.1, "0.1"},
        {9.8, "9.8"},
        {102.04081632653062, "102.04081632653062"},
        {1000 / 9.8, "102.0408163265306"},
        {999999999999999, "999999999999999.0"},
        {1e15, "1e+15"},
        {123456789012345.6, "123456789012345.6"},
        {1e16, "1e+16"},
        {1.25e17, "1.25e+17"},
        {0.0001, "0.0001"},
        {0.00012345, "0.00012345"},
        {0.00001, "1e-05"},
        {1.5e-7, "1.5e-07"},
        {1e300, "1e+300"},
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {std::numeric_limits<double>::infinity(), "null"},
        {-std::numeric_limits<double>::infinity(), "null"},
        {std::nan(""), "null"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(written(value), text) << value;
}

// 36.195 a second without the offset: the interval 27.62812543168946 ms
// was written with one digit too many.
TEST(JsonNumber, TheIntervalOfARateIsWrittenShortest) {
    Config c;
    c.rate = 36.195;
    c.cpsOffsetEnabled = false;
    Status s;
    s.intervalMs = 1000 * *click_interval(c);
    EXPECT_NE(status_json(s).find("\"intervalMs\":27.62812543168946,"), std::string::npos) << status_json(s);
}

// A sweep of random values, over every exponent and over the figures a
// run shows (rates, intervals in milliseconds, elapsed seconds): each is
// written with the reference's digits, reads back as itself, and keeps the
// layout the record had wherever the earlier writer was already shortest.
TEST(JsonNumber, ARandomSweepIsShortestAndReadsBack) {
    std::mt19937_64 random(0x5eed);
    std::uniform_real_distribution<double> rate(0.001, 20000);
    std::uniform_real_distribution<double> seconds(0, 1e6);
    int earlier_too_long = 0;
    for (int i = 0; i < 200'000; ++i) {
        double v = 0;
        switch (i % 4) {
        case 0: {
            const std::uint64_t bits = random();
            std::memcpy(&v, &bits, sizeof v);
            if (!std::isfinite(v)) continue;
            break;
        }
        case 1:
            v = rate(random);
            break;
        case 2:
            v = 1000 / rate(random);
            break;
        default:
            v = seconds(random);
            break;
        }
        const std::string text = written(v);
        ASSERT_EQ(std::strtod(text.c_str(), nullptr), v) << text;
        const std::string reference = shortest_printf(v);
        ASSERT_EQ(significant(text), significant(reference)) << text << " vs " << reference;
        const std::string earlier = nlohmann::json(v).dump();
        if (significant(earlier) == significant(text)) {
            ASSERT_EQ(text, earlier);
        } else {
            ++earlier_too_long;
        }
    }
    std::printf("values the earlier writer wrote longer than the shortest: %d of 200000\n", earlier_too_long);
}

}  // namespace
}  // namespace strikeloom
