#include "console/console.h"

#include <chrono>
#include <istream>
#include <ostream>
#include <streambuf>

#include "commands/command_message.h"
#include "commands/commands.h"
#include "engine/engine.h"

namespace strikeloom {

std::string console_answer(const std::shared_ptr<Engine>& engine, std::string_view line) {
    if (line.find_first_not_of(" \t\r\n") == std::string_view::npos) return {};
    MessageDecoding decoded = read_command_message(line, Sender::Console);
    if (!decoded.call) return "error: " + decoded.refusal;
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
