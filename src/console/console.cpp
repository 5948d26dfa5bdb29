/*
 * Answers lines of JSON commands with lines of text. Each line passes through the depth-limited
 * parse, the decoding of the call and the command itself, and the first of these to fail supplies
 * the error answer. The loop ends with the input or with a failed output, and both ways lead
 * through the same shutdown of the engine.
 */
#include "console/console.h"

#include <chrono>
#include <istream>
#include <ostream>

#include <nlohmann/json.hpp>

#include "commands/commands.h"
#include "commands/json_input.h"
#include "config/config_json.h"
#include "engine/engine.h"

namespace strikeloom {

std::string console_answer(const std::shared_ptr<Engine>& engine, std::string_view line) {
    // The carriage return that getline leaves from a CRLF ending counts as blank too.
    if (line.find_first_not_of(" \t\r\n") == std::string_view::npos) return {};
    const ReadJson read = read_json(line);
    if (read.outcome == JsonReading::NotJson) return "error: the line is not valid JSON";
    if (read.outcome == JsonReading::TooDeep) return "error: the line is " + too_deep_text();
    const nlohmann::ordered_json& message = read.value;
    const CallDecoding decoded = decode_call(message);
    if (!decoded.call) {
        switch (decoded.fault) {
        case CallFault::NotAnObject:
            return "error: expected an object {\"cmd\": NAME, \"args\": {...}}, got " + describe_json(message);
        case CallFault::NoName:
            return "error: the line has no \"cmd\"";
        case CallFault::NameNotText:
            return "error: \"cmd\" must be a string, got " + describe_json(message[kCallName]);
        }
    }
    CommandResult result = run_command(engine, *decoded.call);
    return result.ok ? std::move(result.text) : "error: " + result.text;
}

void run_console(const std::shared_ptr<Engine>& engine, std::istream& in, std::ostream& out) {
    std::string line;
    while (std::getline(in, line)) {
        const std::string answer = console_answer(engine, line);
        if (answer.empty()) continue;
        out << answer << '\n';
        out.flush();
        if (!out) break;  // nobody reads the answers any more
    }
    engine->stop();
    // The wait is bounded, so a run still busy after two seconds cannot keep the console from
    // ending; held input is then released from here.
    if (!engine->wait_for_workers(std::chrono::seconds(2))) engine->platform().release_held_input();
}

}  // namespace strikeloom
