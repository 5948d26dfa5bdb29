// The Windows window's parts that hold no OS header: the page's envelope and
// its answers (the window operations' names checked against the page's own
// list), the page's address, the frame's edges and the window's place.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/protocol/window_request.h"
#include "app/win32/frame_area.h"
#include "app/win32/page_address.h"
#include "app/win32/page_messages.h"
#include "app/win32/window_place.h"

namespace strikeloom::app {
namespace {

using Json = nlohmann::ordered_json;

// A list file that cannot be opened or parsed makes parse throw, so the test fails there instead
// of comparing against nothing.
Json bridge_lists() {
    std::ifstream in(STRIKELOOM_BRIDGE_LISTS);
    return Json::parse(in);
}

// The operations must equal the page's list in content and order, while the channels need only
// occur somewhere in the page's list.
TEST(WindowsPageMessages, TheWindowOperationsAreThePagesAndItsChannelsAmongThePages) {
    const Json lists = bridge_lists();
    std::vector<std::string> names;
    for (const auto name : window_op_names()) names.emplace_back(name);
    EXPECT_EQ(Json(names), lists["windowOps"]);
    const std::vector<std::string> channels = lists["channels"];
    for (const char* served : {"strikeloom", "strikeloomWindow"}) {
        EXPECT_NE(std::find(channels.begin(), channels.end(), served), channels.end()) << served;
    }
}

// A refused envelope still yields its id when that id is valid, so the refusal can be answered by
// it; a bad or absent id leaves none.
TEST(WindowsPageMessages, AnEnvelopeIsReadOrRefusedWithTheIdItHad) {
    struct Case {
        std::string text;
        bool read;
        std::optional<std::int64_t> id;
    };
    // The largest id taken is 9007199254740991, which is 2^53 - 1, the last integer up to which a
    // JavaScript number is exact; one more is refused and gives no id. An envelope without a
    // message is still read, but one without a text channel is not.
    const Case cases[] = {
        {R"({"channel":"strikeloom","id":3,"message":{"cmd":"get_status"}})", true, 3},
        {R"({"channel":"strikeloom","id":0})", true, 0},
        {R"({"channel":"strikeloom","id":9007199254740991})", true, 9007199254740991},
        {R"({"channel":"strikeloom","id":9007199254740992})", false, std::nullopt},
        {R"({"channel":"strikeloom","id":-1})", false, std::nullopt},
        {R"({"channel":"strikeloom","id":1.5})", false, std::nullopt},
        {R"({"channel":"strikeloom","id":"4"})", false, std::nullopt},
        {R"({"channel":"strikeloom"})", false, std::nullopt},
        {R"({"id":5})", false, 5},
        {R"({"channel":7,"id":6})", false, 6},
        {R"([1,2])", false, std::nullopt},
        {R"("text")", false, std::nullopt},
        {"not json", false, std::nullopt},
        {std::string(100, '[') + std::string(100, ']'), false, std::nullopt},
    };
    for (const Case& c : cases) {
        const ReadRequest read = read_page_request(c.text);
        EXPECT_EQ(read.request.has_value(), c.read) << c.text;
        EXPECT_EQ(read.id, c.id) << c.text;
        if (!c.read) {
            EXPECT_FALSE(read.error.empty()) << c.text;
        }
    }
}

// The message comes back as the same text, with "cmd" still before "args"; writing it out again
// with sorted keys would fail the comparison.
TEST(WindowsPageMessages, TheMessageIsHandedOnAsWrittenAndNestsAsDeepAsThroughWebKit) {
    const std::string message = R"({"cmd":"set_config","args":{"config":{"rate":7}}})";
    const auto read = read_page_request(R"({"id":1,"channel":"strikeloom","message":)" + message + "}");
    ASSERT_TRUE(read.request);
    EXPECT_EQ(read.request->message, message);
    // A missing message is handed on as the JSON text null, not as an empty string.
    EXPECT_EQ(read_page_request(R"({"id":1,"channel":"strikeloom"})").request->message, "null");
    // The envelope's own level is not the message's.
    const auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    const std::string envelope = R"({"id":2,"channel":"strikeloom","message":)";
    // With 64 arrays inside the envelope's object the whole text is 65 levels deep and still
    // passes, so the limit of 64 counts from the message; the 65th array is refused.
    EXPECT_TRUE(read_page_request(envelope + nested(64) + "}").request);
    EXPECT_FALSE(read_page_request(envelope + nested(65) + "}").request);
}

TEST(WindowsPageMessages, AnswersAreJsonByTheirId) {
    // The value travels as a string holding JSON, not as a nested object, so the receiver parses
    // it a second time. Comparing ordered_json objects also checks the order of their keys.
    EXPECT_EQ(Json::parse(answer_value(4, "{\"running\":false}")),
              (Json{{"id", 4}, {"ok", true}, {"value", "{\"running\":false}"}}));
    EXPECT_EQ(Json::parse(answer_error(5, "refused")), (Json{{"id", 5}, {"ok", false}, {"error", "refused"}}));
    // Text that is not UTF-8 still makes valid JSON.
    EXPECT_TRUE(Json::accept(answer_error(6, "bad \xff byte")));
    // An event answers no request and therefore carries no id.
    EXPECT_EQ(Json::parse(status_changed_message()), (Json{{"event", "strikeloom-status"}}));
}

// The three functions answer separate questions: whether the address has the page's origin, which
// file it names, and whether it may count as a browser link. The page's own addresses pass the
// last check too, so that one alone does not tell them from foreign ones.
TEST(WindowsPageAddress, OnlyThePagesOriginIsThePage) {
    struct Case {
        std::string uri;
        bool own;
        std::optional<std::string> path;
        bool browser;
    };
    // The origin must match up to and including the slash after the host, so a longer host name, a
    // port or plain http is foreign. Query and fragment are dropped, making "assets/a.js?v=2#x"
    // the file "assets/a.js", and the bare slash stands for index.html. A browser link may have
    // its scheme in capitals, but needs a host and must not contain a quote.
    const Case cases[] = {
        {"https://app.strikeloom.invalid/index.html", true, "index.html", true},
        {"https://app.strikeloom.invalid/", true, "index.html", true},
        {"https://app.strikeloom.invalid/assets/a.js?v=2#x", true, "assets/a.js", true},
        {"https://app.strikeloom.invalid", false, std::nullopt, true},
        {"https://app.strikeloom.invalid:8443/index.html", false, std::nullopt, true},
        {"https://app.strikeloom.invalid.example.com/", false, std::nullopt, true},
        {"http://app.strikeloom.invalid/index.html", false, std::nullopt, true},
        {"HTTPS://example.com/a", false, std::nullopt, true},
        {"file:///C:/windows/win.ini", false, std::nullopt, false},
        {"javascript:alert(1)", false, std::nullopt, false},
        {"https://", false, std::nullopt, false},
        {"https://example.com/\"a", false, std::nullopt, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_page_address(c.uri), c.own) << c.uri;
        EXPECT_EQ(page_file_path(c.uri), c.path) << c.uri;
        EXPECT_EQ(is_browser_link(c.uri), c.browser) << c.uri;
    }
}

TEST(WindowsFrame, EdgesAndCornersResizeTheRestIsThePage) {
    struct Case {
        int x, y;
        FrameArea area;
    };
    // In a 400 by 300 window with a band of 4, x from 0 to 3 is the left edge and from 396 to 399
    // the right, so 4 and 395 are already inside. Points beyond the window count as Inside too,
    // not as an edge.
    const Case cases[] = {
        {0, 0, FrameArea::TopLeft},         {399, 0, FrameArea::TopRight}, {0, 299, FrameArea::BottomLeft},
        {399, 299, FrameArea::BottomRight}, {3, 150, FrameArea::Left},     {4, 150, FrameArea::Inside},
        {396, 150, FrameArea::Right},       {395, 150, FrameArea::Inside}, {200, 3, FrameArea::Top},
        {200, 296, FrameArea::Bottom},      {200, 150, FrameArea::Inside}, {-1, 0, FrameArea::Inside},
        {400, 300, FrameArea::Inside},
    };
    for (const Case& c : cases) EXPECT_EQ(frame_area(400, 300, c.x, c.y, 4), c.area) << c.x << "," << c.y;
}

TEST(WindowsPlace, IsWrittenAndReadBackAndNothingElseIsRead) {
    // The negative x must survive the round trip, since a monitor left of the primary one has
    // negative coordinates.
    const WindowPlace place{-1200, 40, 460, 640, true};
    EXPECT_EQ(read_window_place(write_window_place(place)), place);
    // Among the refused texts are ones with too few or too many numbers, a last value of 2, a
    // third value of 0 or 40000, a letter in place of a number, and text after the line's end. A
    // damaged file thus gives no place at all, not a partly read one.
    for (const char* text : {"", "1 2 3", "1 2 3 4 2\n", "1 2 0 4 0\n", "1 2 40000 4 0\n", "1 2 3 4 0 5\n",
                             "a 2 3 4 0\n", "1 2 3 4 0\nmore"}) {
        EXPECT_FALSE(read_window_place(text)) << text;
    }
}

}  // namespace
}  // namespace strikeloom::app
