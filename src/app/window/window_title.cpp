/*
 * Builds the title from its arguments alone on each call and formats the rate only while a run is
 * on.
 */
#include "app/window/window_title.h"

#include <cmath>
#include <cstdio>

#include "app/app_identity.h"

namespace strikeloom::app {
namespace {

// Three significant figures, without trailing zeros (9.80 is "9.8"), and
// whole numbers from 100 up.
std::string rate_text(double rate) {
    if (!std::isfinite(rate) || rate <= 0) return "0";
    int decimals = 0;
    // For 0.25 the logarithm's floor is -1, which gives three decimals: 0.250, later trimmed to
    // 0.25.
    if (rate < 100) decimals = std::min(9, 2 - static_cast<int>(std::floor(std::log10(rate))));
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, rate);
    std::string shown = text;
    // Without a decimal point the zeros count: 100 must not become 1.
    if (shown.find('.') != std::string::npos) {
        shown.erase(shown.find_last_not_of('0') + 1);
        if (shown.back() == '.') shown.pop_back();
    }
    return shown;
}

}  // namespace

std::string window_title(bool running, double rate) {
    std::string title(kProductName);
    if (running) title += " \u2014 clicking " + rate_text(rate) + "/s";
    return title;
}

}  // namespace strikeloom::app
