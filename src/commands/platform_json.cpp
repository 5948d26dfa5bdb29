#include "commands/platform_json.h"

#include <nlohmann/json.hpp>

#include "commands/platform_words.h"

namespace strikeloom {

std::string platform_json(const PlatformReport& r) {
    nlohmann::ordered_json j;
    j["backend"] = r.backend;
    j["session"] = r.session;
    j["hotkey"] = r.hotkey;
    j["kernelInput"] = r.kernel_input;
    j["failsafes"] = r.failsafes;
    j["missing"] = nlohmann::ordered_json::array();
    for (const Shortfall& s : r.missing) j["missing"].push_back(shortfall_sentence(s));
    // Each permission on its own, after the members the page first knew.
    j["uinputWritable"] = r.uinput_writable;
    j["keyboardsReadable"] = r.keyboards_readable;
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace strikeloom
