#include "console/console.h"

#include <chrono>
#include <istream>
#include <ostream>
#include <streambuf>

#include <nlohmann/json.hpp>

#include "commands/commands.h"
#include "commands/json_input.h"
#include "config/config_json.h"
#include "engine/engine.h"

namespace strikeloom {

std::string console_answer(const std::shared_ptr<Engine>& engine, std::string_view line) {
    if (line.find_first_not_of(" \t\r\n") == std::string_view::npos) return {};
    // JSON text never holds one (a string writes it \u0000), and a line that
    // does would otherwise be read up to it.
    if (line.find('\0') != std::string_view::npos) return "error: the line holds a NUL byte, which JSON text cannot";
    const ReadJson read = read_json(line);
    if (read.outcome == JsonReading::NotJson) return "error: the line is not valid JSON";
    if (read.outcome == JsonReading::TooDeep) return "error: the line is " + too_deep_text();
    if (read.outcome == JsonReading::NumberOutOfRange) return "error: the line holds " + out_of_range_text();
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

LineRead read_line(std::istream& in, std::string& line, std::size_t max) {
    line.clear();
    std::streambuf* buffer = in.rdbuf();
    if (buffer == nullptr) return LineRead::End;
    bool any = false;
    bool too_long = false;
    for (;;) {
        const int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);
            if (!any) return LineRead::End;
            break;
        }
        any = true;
        if (c == '\n') break;
        if (too_long) continue;
        if (line.size() < max) {
            line += static_cast<char>(c);
        } else {
            too_long = true;
            line.clear();
            line.shrink_to_fit();
        }
    }
    return too_long ? LineRead::TooLong : LineRead::Line;
}

void run_console(const std::shared_ptr<Engine>& engine, std::istream& in, std::ostream& out) {
    std::string line;
    for (;;) {
        const LineRead read = read_line(in, line);
        if (read == LineRead::End) break;
        const std::string answer = read == LineRead::TooLong
                                       ? "error: the line is longer than " + std::to_string(kMaxLineBytes) +
                                             " bytes (16 MiB), the most a line may hold"
                                       : console_answer(engine, line);
        if (answer.empty()) continue;
        out << answer << '\n';
        out.flush();
        if (!out) break;  // nobody reads the answers any more
    }
    engine->stop();
    if (!engine->wait_for_workers(std::chrono::seconds(2))) engine->platform().release_held_input();
}

}  // namespace strikeloom
