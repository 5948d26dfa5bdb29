/*
 * Checks how decode_config turns a JSON value into a Config or refuses it with an error text, and
 * how describe_json shortens a value for such texts. The tests mostly start from a small valid
 * record, change or remove one member, decode it and look at ok, error or config. A record may be
 * an object with named members or an array whose positions stand for the fields, and both forms
 * are held to the same type rules. Refusals are checked by the quoted field name in the error, so
 * the wording around it can change except where a test compares the full text.
 */
#include "config/config_json.h"

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "commands/json_input.h"
#include "support/nested_json.h"

namespace strikeloom {
namespace {

using Json = nlohmann::ordered_json;

// The record exactly as the page sends it, labels included.
Json page_record() {
    // Leaves out clickAt, points and the scatter fields, so tests that start here also rely on
    // their absent values. A test that needs one of them adds it by key.
    return Json::parse(R"({"rate":10,"unit":"s","rateMode":"rate","delayMs":100,"button":"left",
        "clickType":"single","mode":"toggle","inputType":"mouse","keyVk":0,"keyLabel":"","keyUpper":false,
        "hotkeyVk":117,"hotkeyLabel":"F6","hotkeyCtrl":false,"hotkeyShift":false,"hotkeyAlt":false,
        "clickLimit":0,"timeLimit":0,"dutyCycle":0,"variation":0,"cpsOffset":-0.2,"cpsOffsetEnabled":true,
        "failsafeCorner":false,"failsafeEdge":false})");
}

// Holds the ten fields that an object record cannot do without. Everything else is absent, which
// makes this the base for tests of absent defaults and of missing fields.
Json required_only() {
    return Json::parse(R"({"rate":10,"unit":"s","button":"left","clickType":"single","mode":"toggle",
        "inputType":"mouse","keyVk":0,"hotkeyVk":117,"clickLimit":0,"timeLimit":0})");
}

// Json::parse throws on malformed text when called this way, so the text must be well-formed JSON.
// Otherwise the test ends by an exception before decode_config is reached.
ConfigDecoding decode_text(const std::string& text) { return decode_config(Json::parse(text)); }

// The two labels are accepted but have no effect on the result, which still equals
// initial_config().
TEST(ConfigJson, PageRecordWithLabelsDecodesToTheInitialRecord) {
    const ConfigDecoding d = decode_config(page_record());
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_EQ(d.config, initial_config());
}

// An absent field does not simply keep its value from the initial record. A record without delayMs
// decodes to 0 where the initial record has 100, and one without cpsOffset gets 0 instead of -0.2,
// while cpsOffsetEnabled is still true. Replacing these defaults with the initial values would
// change what short records mean.
TEST(ConfigJson, RequiredFieldsAloneTakeTheAbsentDefaults) {
    const ConfigDecoding d = decode_config(required_only());
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_EQ(d.config.rateMode, RateMode::Rate);
    EXPECT_EQ(d.config.delayMs, 0);    // not the initial 100
    EXPECT_EQ(d.config.cpsOffset, 0);  // not the initial -0.2
    EXPECT_TRUE(d.config.cpsOffsetEnabled);
    EXPECT_EQ(d.config.dutyCycle, 0);
    EXPECT_EQ(d.config.variation, 0);
    for (bool b : {d.config.hotkeyCtrl, d.config.hotkeyShift, d.config.hotkeyAlt, d.config.keyUpper,
                   d.config.failsafeCorner, d.config.failsafeEdge}) {
        EXPECT_FALSE(b);
    }
}

// An empty object lacks all ten required fields, and the error must name rate, the first declared.
// With button and unit both gone it must name unit, which is declared before button, whatever
// order they were erased in. The loop then removes one field at a time to show that each is
// required by itself.
TEST(ConfigJson, MissingRequiredFieldsAreNamedInDeclarationOrder) {
    EXPECT_NE(decode_text("{}").error.find("\"rate\""), std::string::npos);
    Json j = required_only();
    j.erase("button");
    j.erase("unit");
    const ConfigDecoding d = decode_config(j);
    EXPECT_FALSE(d.ok);
    EXPECT_NE(d.error.find("\"unit\""), std::string::npos) << d.error;
    for (const char* key :
         {"rate", "unit", "button", "clickType", "mode", "inputType", "keyVk", "hotkeyVk", "clickLimit", "timeLimit"}) {
        Json without = required_only();
        without.erase(key);
        const ConfigDecoding r = decode_config(without);
        EXPECT_FALSE(r.ok) << key;
        EXPECT_NE(r.error.find(std::string("\"") + key + "\""), std::string::npos) << r.error;
    }
}

struct ValueCase {
    const char* field;
    const char* value;  // JSON text
    bool accepted;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ValueCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.field << " = " << c.value; }

class ConfigJsonValues : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ConfigJsonValues, AcceptsOrRefusesByTheFieldsJsonType) {
    const ValueCase& c = GetParam();
    Json j = page_record();
    // Indexing replaces a member that the record has and appends one that it lacks, so the same
    // line serves the somethingElse case, where an unknown member must be ignored.
    j[c.field] = Json::parse(c.value);
    const ConfigDecoding d = decode_config(j);
    EXPECT_EQ(d.ok, c.accepted) << c.field << " = " << c.value << ": " << d.error;
    if (!c.accepted) {
        EXPECT_NE(d.error.find(std::string("\"") + c.field + "\""), std::string::npos) << d.error;
    }
}

// The integer rows sit on the edges of their types. For keyVk, 4294967295 is the largest unsigned
// 32-bit value and 4294967296 is one too many. For clickLimit, 18446744073709551615 is the largest
// unsigned 64-bit value, and the next number no longer fits an integer, so the parser makes it a
// float and it is refused like 1e3. A rate of -3 is accepted because decoding judges the type and
// not whether the number is sensible.
INSTANTIATE_TEST_SUITE_P(
    Table, ConfigJsonValues,
    ::testing::Values(
        ValueCase{"keyVk", "65", true}, ValueCase{"keyVk", "4294967295", true}, ValueCase{"keyVk", "-0", true},
        ValueCase{"keyVk", "65.5", false}, ValueCase{"keyVk", "65.0", false}, ValueCase{"keyVk", "-1", false},
        ValueCase{"keyVk", "4294967296", false}, ValueCase{"keyVk", "\"65\"", false},
        ValueCase{"keyVk", "6.5e1", false}, ValueCase{"hotkeyVk", "true", false}, ValueCase{"clickLimit", "1000", true},
        ValueCase{"clickLimit", "18446744073709551615", true}, ValueCase{"clickLimit", "-5", false},
        ValueCase{"clickLimit", "1e3", false}, ValueCase{"clickLimit", "18446744073709551616", false},
        ValueCase{"rate", "10.0", true}, ValueCase{"rate", "-3", true}, ValueCase{"rate", "1e308", true},
        ValueCase{"rate", "\"10\"", false}, ValueCase{"rate", "null", false}, ValueCase{"delayMs", "null", false},
        ValueCase{"timeLimit", "[]", false}, ValueCase{"keyUpper", "0", false}, ValueCase{"keyUpper", "1", false},
        ValueCase{"failsafeEdge", "\"true\"", false}, ValueCase{"cpsOffsetEnabled", "null", false},
        ValueCase{"button", "\"Right\"", true}, ValueCase{"unit", "\"min\"", true}, ValueCase{"unit", "\"\"", true},
        ValueCase{"mode", "1", false}, ValueCase{"inputType", "{}", false},
        ValueCase{"keyLabel", "[1,{\"x\":null}]", true}, ValueCase{"somethingElse", "{\"a\":[1,2]}", true}),
    [](const ::testing::TestParamInfo<ValueCase>& param) {
        // GoogleTest needs a distinct name for each case, and a field occurs in several rows, so
        // the row's index is appended: the first row becomes keyVk_0.
        std::string name = std::string(param.param.field) + "_" + std::to_string(param.index);
        return name;
    });

// The parser stores 10 as an integer and 10.0 as a float. A float field takes both, and the
// decoded records must compare equal.
TEST(ConfigJson, IntegerAndFractionFormsOfAFloatGiveTheSameRecord) {
    Json a = page_record(), b = page_record();
    a["rate"] = Json::parse("10");
    b["rate"] = Json::parse("10.0");
    EXPECT_EQ(decode_config(a).config, decode_config(b).config);
}

// Each choice by each of its names, and by names it does not know (another
// case, a longer word, nothing): those are its first choice.
TEST(ConfigJson, ChoicesAreReadByTheirNamesAndAnyOtherNameIsTheFirstChoice) {
    Json base = page_record();
    // page_record() has no clickAt, so it is added here to give the base an explicit first choice
    // for that field too.
    base["clickAt"] = "cursor";
    struct Row {
        const char* field;
        const char* name;
        // Each choice field has its own enum type, so a row carries a predicate on the whole
        // Config instead of an expected value. That lets one table cover them all.
        std::function<bool(const Config&)> holds;
    };
    // Names match exactly and by case. "min" starts with "m" but decodes to Second, not Minute,
    // and so does "M". A lookup by prefix or without regard to case would break these rows.
    const Row rows[] = {
        {"unit", "s", [](const Config& c) { return c.unit == RateUnit::Second; }},
        {"unit", "m", [](const Config& c) { return c.unit == RateUnit::Minute; }},
        {"unit", "h", [](const Config& c) { return c.unit == RateUnit::Hour; }},
        {"unit", "d", [](const Config& c) { return c.unit == RateUnit::Day; }},
        {"unit", "w", [](const Config& c) { return c.unit == RateUnit::Week; }},
        {"unit", "mo", [](const Config& c) { return c.unit == RateUnit::Month; }},
        {"unit", "y", [](const Config& c) { return c.unit == RateUnit::Year; }},
        {"unit", "min", [](const Config& c) { return c.unit == RateUnit::Second; }},
        {"unit", "M", [](const Config& c) { return c.unit == RateUnit::Second; }},
        {"rateMode", "delay", [](const Config& c) { return c.rateMode == RateMode::Delay; }},
        {"rateMode", "Delay", [](const Config& c) { return c.rateMode == RateMode::Rate; }},
        {"button", "right", [](const Config& c) { return c.button == ClickButton::Right; }},
        {"button", "middle", [](const Config& c) { return c.button == ClickButton::Middle; }},
        {"button", "Right", [](const Config& c) { return c.button == ClickButton::Left; }},
        {"button", "", [](const Config& c) { return c.button == ClickButton::Left; }},
        {"clickType", "double", [](const Config& c) { return c.clickType == ClickType::Double; }},
        {"clickType", "Double", [](const Config& c) { return c.clickType == ClickType::Single; }},
        {"mode", "hold", [](const Config& c) { return c.mode == HotkeyMode::Hold; }},
        {"mode", "HOLD", [](const Config& c) { return c.mode == HotkeyMode::Toggle; }},
        {"inputType", "keyboard", [](const Config& c) { return c.inputType == InputType::Keyboard; }},
        {"inputType", "keys", [](const Config& c) { return c.inputType == InputType::Mouse; }},
        {"clickAt", "points", [](const Config& c) { return c.clickAt == ClickAt::Points; }},
        {"clickAt", "Points", [](const Config& c) { return c.clickAt == ClickAt::Cursor; }},
    };
    for (const Row& r : rows) {
        Json j = base;
        j[r.field] = r.name;
        const ConfigDecoding d = decode_config(j);
        // Decoding must succeed for the unknown names as well: a wrong name is not an error, only
        // a wrong JSON type is.
        ASSERT_TRUE(d.ok) << d.error;
        EXPECT_TRUE(r.holds(d.config)) << r.field << " " << r.name;
    }
    // The first choices are the record's defaults.
    const ConfigDecoding d = decode_config(base);
    EXPECT_EQ(d.config.unit, RateUnit::Second);
    EXPECT_EQ(d.config.button, ClickButton::Left);
}

// This depends on ordered_json, which keeps members as they were written. With a map sorted by
// key, rate would come before unit in both texts and the first expectation would fail.
TEST(ConfigJson, TheFirstWrongMemberInDocumentOrderIsReported) {
    EXPECT_NE(decode_text(R"({"unit":5,"rate":"x"})").error.find("\"unit\""), std::string::npos);
    EXPECT_NE(decode_text(R"({"rate":"x","unit":5})").error.find("\"rate\""), std::string::npos);
    // A wrong value is reported before a missing field.
    EXPECT_NE(decode_text(R"({"keyVk":1.5})").error.find("\"keyVk\""), std::string::npos);
}

TEST(ConfigJson, RefusalNamesTheExpectedTypeAndTheValue) {
    Json j = page_record();
    j["keyVk"] = 65.5;
    const std::string error = decode_config(j).error;
    EXPECT_NE(error.find("unsigned 32-bit integer"), std::string::npos) << error;
    EXPECT_NE(error.find("65.5"), std::string::npos) << error;
}

// In the array a value's position decides its field, so fields that an object may omit, such as
// rateMode and delayMs, must be present here. The first fifteen values run from rate to timeLimit.
// The seven after them may be left off and then take the same absent defaults as in an object.
TEST(ConfigJson, ArrayFormHoldsFifteenToTwentyTwoValuesInDeclarationOrder) {
    const std::string first15 = R"(20,"m","delay",250,"right","double","hold","keyboard",65,118,true,false,true,7,1.5)";
    const ConfigDecoding d = decode_text("[" + first15 + "]");
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_EQ(d.config.rate, 20);
    EXPECT_EQ(d.config.unit, RateUnit::Minute);
    EXPECT_EQ(d.config.rateMode, RateMode::Delay);
    EXPECT_EQ(d.config.delayMs, 250);
    EXPECT_EQ(d.config.button, ClickButton::Right);
    EXPECT_EQ(d.config.keyVk, 65u);
    EXPECT_EQ(d.config.hotkeyVk, 118u);
    EXPECT_TRUE(d.config.hotkeyCtrl);
    EXPECT_TRUE(d.config.hotkeyAlt);
    EXPECT_EQ(d.config.clickLimit, 7u);
    EXPECT_EQ(d.config.timeLimit, 1.5);
    EXPECT_EQ(d.config.cpsOffset, 0);  // absent default
    EXPECT_TRUE(d.config.cpsOffsetEnabled);

    const ConfigDecoding full = decode_text("[" + first15 + R"(,50,25,-0.5,false,true,true,true])");
    ASSERT_TRUE(full.ok) << full.error;
    EXPECT_EQ(full.config.dutyCycle, 50);
    EXPECT_EQ(full.config.variation, 25);
    EXPECT_EQ(full.config.cpsOffset, -0.5);
    EXPECT_FALSE(full.config.cpsOffsetEnabled);
    EXPECT_TRUE(full.config.keyUpper && full.config.failsafeCorner && full.config.failsafeEdge);

    // Fourteen values are too few and twenty-three too many. The last array has a valid length but
    // gives keyVk as 65.0, which is refused just as it is in the object form.
    EXPECT_FALSE(decode_text(R"([20,"m","delay",250,"right","double","hold","keyboard",65,118,true,false,true,7])").ok);
    EXPECT_FALSE(decode_text("[" + first15 + R"(,50,25,-0.5,false,true,true,true,1])").ok);
    EXPECT_FALSE(
        decode_text(R"([20,"m","delay",250,"right","double","hold","keyboard",65.0,118,true,false,true,7,1.5])").ok);
}

TEST(ConfigJson, PointsComeOnlyInTheObjectFormAndAbsentMeansAtTheCursor) {
    Json j = page_record();
    j["clickAt"] = "points";
    j["points"] = Json::parse(R"([{"x":100,"y":200},{"x":-1920,"y":0},{"y":7,"x":2147483647,"label":"kept out"}])");
    const ConfigDecoding d = decode_config(j);
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_EQ(d.config.clickAt, ClickAt::Points);
    // The points keep their order in the list. The third one shows that x and y may come in either
    // order, that an extra member is dropped, and that 2147483647, the largest signed 32-bit
    // value, still fits.
    EXPECT_EQ(d.config.points, (std::vector<ClickPoint>{{100, 200}, {-1920, 0}, {2147483647, 7}}));

    // A record without them, in either form, clicks at the cursor.
    for (const Json& without : {page_record(), required_only(),
                                Json::parse(R"([20,"m","delay",250,"right","double","hold","keyboard",65,118,true,false,
                                                true,7,1.5,50,25,-0.5,false,true,true,true])")}) {
        const ConfigDecoding r = decode_config(without);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.config.clickAt, ClickAt::Cursor);
        EXPECT_TRUE(r.config.points.empty());
    }
    // The array form keeps its 22 values: points cannot follow them.
    EXPECT_FALSE(decode_text(R"([20,"m","delay",250,"right","double","hold","keyboard",65,118,true,false,true,7,1.5,
                                 50,25,-0.5,false,true,true,true,"points"])")
                     .ok);
}

TEST(ConfigJson, PointsOfTheWrongShapeAreRefusedNamingTheField) {
    // Besides wrong shapes, the list goes one step past each end of the signed 32-bit range:
    // 2147483648 and -2147483649. A null after a good point is refused too, so one bad element
    // spoils the whole list.
    for (const char* points :
         {R"({"x":1,"y":2})", R"([[1,2]])", R"([{"x":1}])", R"([{"x":1.5,"y":2}])", R"([{"x":"1","y":2}])",
          R"([{"x":2147483648,"y":0}])", R"([{"x":0,"y":-2147483649}])", R"([{"x":1,"y":2},null])", "null"}) {
        SCOPED_TRACE(points);
        // This record does not ask for clicking at points, yet a malformed list is still refused:
        // the points are checked whatever clickAt says.
        Json j = page_record();
        j["points"] = Json::parse(points);
        const ConfigDecoding d = decode_config(j);
        EXPECT_FALSE(d.ok);
        EXPECT_NE(d.error.find("\"points\""), std::string::npos) << d.error;
    }
    Json j = page_record();
    j["clickAt"] = 1;
    EXPECT_NE(decode_config(j).error.find("\"clickAt\""), std::string::npos);
    j["clickAt"] = "Points";  // any other text: at the cursor, as choices go
    EXPECT_TRUE(decode_config(j).ok);
}

TEST(ConfigJson, ScatterComesOnlyInTheObjectFormAndAbsentMeansOff) {
    Json j = page_record();
    j["scatter"] = true;
    j["scatterShape"] = "rectangle";
    j["scatterRadius"] = 7.5;
    j["scatterWidth"] = 30;
    j["scatterHeight"] = 12;
    const ConfigDecoding d = decode_config(j);
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_TRUE(d.config.scatter);
    EXPECT_EQ(d.config.scatterShape, ScatterShape::Rectangle);
    EXPECT_EQ(d.config.scatterRadius, 7.5);
    EXPECT_EQ(d.config.scatterWidth, 30);
    EXPECT_EQ(d.config.scatterHeight, 12);

    // Absent scatter fields take the values of a default-constructed Config. That differs from
    // delayMs and cpsOffset, whose absent values are not the initial ones.
    const Config defaults;
    for (const Json& without : {page_record(), required_only(),
                                Json::parse(R"([20,"m","delay",250,"right","double","hold","keyboard",65,118,true,false,
                                                true,7,1.5,50,25,-0.5,false,true,true,true])")}) {
        const ConfigDecoding r = decode_config(without);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_FALSE(r.config.scatter);
        EXPECT_EQ(r.config.scatterShape, defaults.scatterShape);
        EXPECT_EQ(r.config.scatterRadius, defaults.scatterRadius);
    }

    struct Wrong {
        const char* key;
        const char* value;
    };
    for (const Wrong& w :
         {Wrong{"scatter", "1"}, Wrong{"scatter", "\"true\""}, Wrong{"scatterShape", "2"},
          Wrong{"scatterRadius", "\"10\""}, Wrong{"scatterWidth", "null"}, Wrong{"scatterHeight", "[20]"}}) {
        SCOPED_TRACE(std::string(w.key) + "=" + w.value);
        Json bad = page_record();
        bad[w.key] = Json::parse(w.value);
        const ConfigDecoding r = decode_config(bad);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(std::string("\"") + w.key + "\""), std::string::npos) << r.error;
    }
}

// A value that is not finite (a number read past the range of a 64-bit
// float is infinity; JSON text cannot carry one, a value built in memory
// can) is refused, saying so, in either form and in every float field.
TEST(ConfigJson, ANumberThatIsNotFiniteIsRefusedSayingSo) {
    // The full text is compared below, so any rewording of this message in the decoder has to be
    // repeated here.
    const auto refusal = [](const char* field) {
        return "field \"" + std::string(field) +
               "\" must be a finite number, got one beyond the range of a 64-bit float (about 1.8e308)";
    };
    constexpr double kInf = std::numeric_limits<double>::infinity();
    for (const char* field : {"rate", "delayMs", "timeLimit", "dutyCycle", "variation", "cpsOffset"}) {
        for (const double v : {kInf, -kInf}) {
            Json j = page_record();
            j[field] = v;
            EXPECT_EQ(decode_config(j).error, refusal(field));
        }
    }
    // An array has no member names, yet the error must still name the field: position 0 is
    // reported as rate.
    Json array = Json::parse(R"([10,"s","rate",100,"left","single","toggle","mouse",0,117,false,false,false,0,0])");
    array[0] = kInf;
    EXPECT_EQ(decode_config(array).error, refusal("rate"));
    Json j = page_record();
    j["rate"] = std::nan("");
    EXPECT_FALSE(decode_config(j).ok);
}

// Up to 10,000 points are taken; a longer list is refused naming the limit,
// before any point is read.
TEST(ConfigJson, AListOfMoreThanTenThousandPointsIsRefused) {
    Json j = page_record();
    j["clickAt"] = "points";
    j["points"] = Json::array();
    // The list is filled to exactly kMaxPoints, which must still be accepted. The literal 10000 in
    // the checks below ties the constant to that number, so changing the limit means changing this
    // test.
    for (std::size_t i = 0; i < kMaxPoints; ++i) j["points"].push_back({{"x", i % 1920}, {"y", i % 1080}});
    const ConfigDecoding d = decode_config(j);
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_EQ(d.config.points.size(), 10000u);
    // The extra element is a string, which would be refused as a point. Getting the message about
    // the limit instead shows that the length is checked first.
    j["points"].push_back("not even a point");
    EXPECT_EQ(decode_config(j).error, "field \"points\" may hold at most 10000 points, got 10001");
}

// A member named twice keeps the value given last.
TEST(ConfigJson, AFieldNamedTwiceTakesTheLastValue) {
    // The first rate, 10, and the first unit, s, are both overridden by the later 25 and m. The
    // text is read with read_json, so the rule is checked for reading and decoding together.
    const ConfigDecoding d = decode_config(read_json(R"({"rate":10,"unit":"s","button":"left","clickType":"single",
        "mode":"toggle","inputType":"mouse","keyVk":0,"hotkeyVk":117,"clickLimit":0,"timeLimit":0,"rate":25,
        "unit":"m"})")
                                               .value);
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_EQ(d.config.rate, 25);
    EXPECT_EQ(d.config.unit, RateUnit::Minute);
}

// A bare number, string, null or boolean has no field to blame, so the error speaks of the
// configuration as a whole.
TEST(ConfigJson, OtherJsonValuesAreRefusedAsNotARecord) {
    for (const char* text : {"5", "\"x\"", "null", "true"}) {
        const ConfigDecoding d = decode_text(text);
        EXPECT_FALSE(d.ok) << text;
        EXPECT_NE(d.error.find("configuration"), std::string::npos) << d.error;
    }
}

// Error texts show a value as its compact JSON form, cut after 40 bytes at a
// character's start.
TEST(ConfigJson, DescriptionsAreTheCompactFormCutShort) {
    // The invalid byte is put into the key in memory because the parser would refuse it in JSON
    // text.
    Json bad_key = Json::object();
    bad_key["\xff"] = 1;
    // The limit of 40 counts bytes, quotes and brackets included, but not the three dots. The list
    // from 1 to 16 is exactly 40 bytes and is shown whole, while ending it in 167 makes 41 and
    // cuts the closing bracket. With 38 letters after the opening quote, the two-byte character
    // would fill bytes 40 and 41, so the cut moves back to byte 39.
    const std::pair<Json, std::string> cases[] = {
        {Json(5), "5"},
        {Json(-0.0), "-0.0"},
        {Json(1e300), "1e+300"},
        {Json("x\ny\x01"), R"("x\ny\u0001")"},
        {Json(std::string("a\0b", 3)), R"("a\u0000b")"},
        {Json(std::string("\xff")), "\"\xEF\xBF\xBD\""},  // invalid UTF-8 shown as U+FFFD
        {bad_key, "{\"\xEF\xBF\xBD\":1}"},
        {Json(nullptr), "null"},
        {Json::array(), "[]"},
        {Json::object(), "{}"},
        {Json::parse(R"({"a":[1,2.5,null,true,[]],"b":{},"c":{}})"), R"({"a":[1,2.5,null,true,[]],"b":{},"c":{}})"},
        {Json::parse(R"({"z":1,"a":2})"), R"({"z":1,"a":2})"},  // in document order
        {Json::parse(R"({"alpha":"bravo","charlie":[1,2,3,4,5,6,7,8,9,10,11,12]})"),
         R"({"alpha":"bravo","charlie":[1,2,3,4,5,6,...)"},
        {Json::parse("[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16]"), "[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16]"},
        {Json::parse("[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,167]"), "[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,167..."},
        {Json(std::string(38, 'a') + "\xC3\xA9z"), "\"" + std::string(38, 'a') + "..."},  // é straddles the cut
        {Json(std::string(39, 'a') + "\xC3\xA9z"), "\"" + std::string(39, 'a') + "..."},
        {Json(std::string(36, 'a') + "\xC3\xA9"), "\"" + std::string(36, 'a') + "\xC3\xA9\""},  // 40 bytes
    };
    for (const auto& [value, description] : cases) EXPECT_EQ(describe_json(value), description);

    // Values of any depth, described without recursing through them.
    EXPECT_EQ(describe_json(testing::nested_array_value(testing::kFarTooDeep)), std::string(40, '[') + "...");
    Json deep_object = Json::object();
    // Builds the nesting from the inside out, wrapping the value so far in a new object on each
    // pass. Moving matters: a copy would recurse through all the levels built so far, on every
    // pass.
    for (std::size_t i = 1; i < testing::kFarTooDeep; ++i) {
        Json outer = Json::object();
        outer["k"] = std::move(deep_object);
        deep_object = std::move(outer);
    }
    // Each level opens with five bytes, so eight levels fill the 40 bytes before the dots.
    EXPECT_EQ(describe_json(deep_object), R"({"k":{"k":{"k":{"k":{"k":{"k":{"k":{"k":...)");
}
}  // namespace
}  // namespace strikeloom
