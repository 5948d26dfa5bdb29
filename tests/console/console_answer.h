// One command line sent to a strikeloom-console under test and its answer,
// for the console's tests against a real X server.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include <nlohmann/json.hpp>

#include "support/child_process.h"

namespace strikeloom::testing {

// Writes `line` and reads the answer line; an empty object (and a failure)
// when none comes within a minute.
inline nlohmann::json ask_console(ChildProcess& console, const std::string& line) {
    console.write_line(line);
    const auto answer = console.next_line([](const std::string&) { return true; }, std::chrono::seconds(60));
    if (!answer) {
        ADD_FAILURE() << "no answer to " << line << ": " << console.error_output();
        return nlohmann::json::object();
    }
    return nlohmann::json::parse(*answer, nullptr, false);
}

}  // namespace strikeloom::testing
