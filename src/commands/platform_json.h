// The answer of get_platform: one compact JSON object with the members
// backend, session, hotkey, kernelInput, failsafes, missing (an array of
// sentences), uinputWritable and keyboardsReadable.
#pragma once

#include <string>

#include "platform/platform_report.h"

namespace strikeloom {

std::string platform_json(const PlatformReport& report);

}  // namespace strikeloom
