// What the platform report's shortfalls say to the user: one sentence each,
// for the page's notice (get_platform's "missing").
#pragma once

#include <string>

#include "platform/platform_report.h"

namespace strikeloom {

std::string shortfall_sentence(const Shortfall& shortfall);

}  // namespace strikeloom
