// Reading JSON from outside: the nesting counted over the text first (its
// brackets outside strings), then the ordinary parser for text within the
// bound.
#include "commands/json_input.h"

#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "support/nested_json.h"

namespace strikeloom {
namespace {

using testing::nested_arrays;

TEST(JsonNesting, CountsBracketsOutsideStrings) {
    const std::pair<std::string, int> cases[] = {
        {"", 0},
        {"7", 0},
        {"[]", 1},
        {"[[], [[]], {}]", 3},
        {R"({"a":{"b":[1,{"c":[]}]}})", 5},
        {R"("[[[{{{")", 0},
        {R"(["[", "]]]]", "{{"])", 1},
        {R"(["\"[[[", 1])", 1},        // an escaped quote keeps the string open
        {R"(["\\", [[1]]])", 3},       // an escaped backslash does not
        {R"(["\\\"[", [1]])", 2},      // a backslash, then an escaped quote
        {R"(["\u005b[", [1]])", 2},    // \u escapes only the u
        {"]]][[", 2},                  // not JSON: at least what a parser reads
        {R"(["unterminated [[[)", 1},  // the rest is inside the string
        {nested_arrays(64), 64},
        {nested_arrays(65), 65},
        {nested_arrays(testing::kFarTooDeep), 65},  // given up past the limit
        {"[" + nested_arrays(63, R"("]]]]]]")") + "]", 64},
    };
    for (const auto& [text, depth] : cases) EXPECT_EQ(json_nesting(text), depth) << text.substr(0, 80);
    EXPECT_EQ(json_nesting(nested_arrays(10), 5), 6);
}

TEST(JsonInput, ReadsWithinTheBoundAndRefusesBeyondIt) {
    const std::string brackets_in_a_string = R"({"a":")" + std::string(1000, '[') + std::string(1000, '{') + R"("})";
    const std::string escaped = nested_arrays(64, R"("\"[[[\\")");
    const std::pair<std::string, JsonReading> cases[] = {
        {nested_arrays(64), JsonReading::Read},
        {nested_arrays(65), JsonReading::TooDeep},
        {nested_arrays(testing::kFarTooDeep), JsonReading::TooDeep},
        {brackets_in_a_string, JsonReading::Read},
        {nested_arrays(64, R"("[[[[")"), JsonReading::Read},
        {escaped, JsonReading::Read},
        {nested_arrays(65, R"("x")"), JsonReading::TooDeep},
        {nested_arrays(64) + "]", JsonReading::NotJson},
        {nested_arrays(testing::kFarTooDeep, "1") + "]", JsonReading::NotJson},
        {std::string(testing::kFarTooDeep, '['), JsonReading::NotJson},
        {R"({"cmd":"toggle"})" + std::string(1, '\0') + R"({"cmd":"toggle"})", JsonReading::NotJson},
        {R"({"cmd":"to)" + std::string(1, '\0') + R"(ggle"})", JsonReading::NotJson},
        {"[1]" + std::string(1, '\0'), JsonReading::NotJson},
        {"", JsonReading::NotJson},
        {R"({"rate":1e999})", JsonReading::NumberOutOfRange},
        {"[-1e400]", JsonReading::NumberOutOfRange},
        {"[1e308, 1.7976931348623157e308, 1e-999]", JsonReading::Read},  // 1e-999 reads as 0
        {"[1e999", JsonReading::NumberOutOfRange},                       // the first fault met
        {"[}, 1e999]", JsonReading::NotJson},
    };
    for (const auto& [text, outcome] : cases) {
        const ReadJson read = read_json(text);
        EXPECT_EQ(read.outcome, outcome) << text.substr(0, 80);
        EXPECT_EQ(read.value.is_discarded(), outcome != JsonReading::Read) << text.substr(0, 80);
    }
    EXPECT_EQ(read_json(brackets_in_a_string).value["a"].get<std::string>().size(), 2000u);
    EXPECT_EQ(read_json(escaped).value.flatten().begin()->get<std::string>(), R"("[[[\)");
}

// A member named twice: the value given last, as in JavaScript and Python.
// A top-level member's text as it stands, found without building the value:
// strings that hold brackets, quotes and commas, escaped names, the last of
// two, nesting beyond the bound.
TEST(JsonMemberText, IsTheMembersTextAsItStands) {
    const std::string deep = nested_arrays(testing::kFarTooDeep);
    struct Case {
        std::string text;
        std::optional<std::string> cmd;
    };
    const Case cases[] = {
        {R"({"cmd":"start"})", R"("start")"},
        {R"( { "cmd" : 1e-7 , "args" : {} } )", "1e-7"},
        {R"({"args":{"cmd":"inner"},"cmd":null})", "null"},
        {R"({"a":"}\",{[","cmd":[1,"]"],"b":2})", R"([1,"]"])"},
        {R"({"\u0063md":"escaped"})", R"("escaped")"},
        {R"({"cmd":"first","cmd":"last"})", R"("last")"},
        {R"({"cmdx":1,"xcmd":2})", std::nullopt},
        {R"({"args":)" + deep + R"(,"cmd":"after"})", R"("after")"},
        {R"({"cmd":)" + deep + "}", deep},
        {"{}", std::nullopt},
        {R"(["cmd","start"])", std::nullopt},
        {R"("cmd")", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<std::string_view> got = json_member_text(c.text, "cmd");
        ASSERT_EQ(got.has_value(), c.cmd.has_value()) << c.text.substr(0, 80);
        if (got) {
            EXPECT_EQ(*got, *c.cmd) << c.text.substr(0, 80);
        }
        EXPECT_EQ(is_json_object_text(c.text), c.text.find_first_not_of(' ') == c.text.find('{'))
            << c.text.substr(0, 80);
    }
}

TEST(JsonInput, AMemberNamedTwiceKeepsTheLastValue) {
    const ReadJson read = read_json(R"({"cmd":"stop","args":{"a":1},"cmd":"start","args":{"b":2}})");
    ASSERT_EQ(read.outcome, JsonReading::Read);
    EXPECT_EQ(read.value.dump(), R"({"cmd":"start","args":{"b":2}})");
}

// The input that took the earlier reader quadratic time (an array of
// objects: 300,000 empty ones on a 900 KB line) is read whole; how long it
// takes is a benchmark's figure (bench/json_bench).
TEST(JsonInput, ALongArrayOfObjectsIsRead) {
    std::string text = "[";
    for (int i = 0; i < 300'000; ++i) text += i == 0 ? "{}" : ",{}";
    text += "]";
    const ReadJson read = read_json(text);
    ASSERT_EQ(read.outcome, JsonReading::Read);
    EXPECT_EQ(read.value.size(), 300'000u);
}

}  // namespace
}  // namespace strikeloom
