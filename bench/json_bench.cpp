// How long reading a command's JSON takes, by the size of the text, beside
// the reader it replaced (nlohmann's parser with a callback that kept the
// nesting within 64 levels, which grew quadratic in the length of an array
// of objects). Prints milliseconds per reading; asserts nothing.
//
//   build/main/bench/json_bench
#include <chrono>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "commands/json_input.h"

namespace {

using Json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;

// The earlier reader, as it was.
bool read_with_callback(const std::string& text) {
    const Json::parser_callback_t keep = [](int depth, Json::parse_event_t event, Json&) {
        const bool opens = event == Json::parse_event_t::array_start || event == Json::parse_event_t::object_start;
        return !(opens && depth >= strikeloom::kMaxJsonDepth);
    };
    return !Json::parse(text, keep, false).is_discarded();
}

bool read_now(const std::string& text) { return strikeloom::read_json(text).outcome == strikeloom::JsonReading::Read; }

template <class Read>
double milliseconds(const Read& read, const std::string& text) {
    const auto start = Clock::now();
    const bool ok = read(text);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return ok ? ms : -1;
}

std::string points_line(int points) {
    std::string text = R"({"cmd":"set_config","args":{"config":{"rate":10,"unit":"s","clickAt":"points","points":[)";
    for (int i = 0; i < points; ++i) {
        if (i > 0) text += ',';
        text += R"({"x":)" + std::to_string(i % 1920) + R"(,"y":)" + std::to_string(i % 1080) + "}";
    }
    return text + "]}}}";
}

std::string empty_objects(int count) {
    std::string text = "[";
    for (int i = 0; i < count; ++i) text += i == 0 ? "{}" : ",{}";
    return text + "]";
}

}  // namespace

int main() {
    struct Case {
        const char* what;
        std::string text;
        bool earlier;  // also time the earlier reader (it takes minutes beyond these)
    };
    const Case cases[] = {
        {"10,000 points", points_line(10'000), true},
        {"100,000 points", points_line(100'000), true},
        {"1,000,000 points", points_line(1'000'000), false},
        {"300,000 {} (900 KB)", empty_objects(300'000), true},
        {"3,000,000 {} (9 MB)", empty_objects(3'000'000), false},
    };
    std::printf("%-22s %10s %12s %12s\n", "text", "bytes", "now ms", "earlier ms");
    for (const Case& c : cases) {
        const double now = milliseconds(read_now, c.text);
        if (c.earlier) {
            std::printf("%-22s %10zu %12.1f %12.1f\n", c.what, c.text.size(), now,
                        milliseconds(read_with_callback, c.text));
        } else {
            std::printf("%-22s %10zu %12.1f %12s\n", c.what, c.text.size(), now, "-");
        }
    }
    return 0;
}
