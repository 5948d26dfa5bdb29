// The page's lists (web/src/bridgeLists.json, written from the page's own
// sources) against the engine's: the command names, the members of the status and platform records, the defaults,
// the rate units' lengths and the cadences a configuration asks for.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "commands/commands.h"
#include "config/config_json.h"
#include "support/engine_fixture.h"

namespace strikeloom {
namespace {

using Json = nlohmann::ordered_json;

Json page_lists() {
    std::ifstream file(STRIKELOOM_PAGE_LISTS);
    EXPECT_TRUE(file) << STRIKELOOM_PAGE_LISTS;
    return Json::parse(file, nullptr, false);
}

class PageLists : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_FALSE(lists.is_discarded()) << STRIKELOOM_PAGE_LISTS << " is not JSON";
    }
    // The status after set_config with the page's defaults, changed by `change`.
    Json status_with(const Json& change) {
        Json config = lists["defaults"];
        for (const auto& [key, value] : change.items()) config[key] = value;
        const CommandResult r = run_command(engine, "set_config", Json{{"config", config}}.dump());
        EXPECT_TRUE(r.ok) << change.dump() << ": " << r.text;
        return Json::parse(r.text);
    }
    const Json lists = page_lists();
};

TEST_F(PageLists, TheCommandsAreTheEnginesInTheSameOrder) {
    std::vector<std::string> native;
    for (const std::string_view name : command_names()) native.emplace_back(name);
    EXPECT_EQ(native, lists["commands"].get<std::vector<std::string>>());
}

// The members of the two records the page reads, in the order the engine
// writes them.
TEST_F(PageLists, TheRecordsHoldThePagesMembersInTheSameOrder) {
    const auto members = [](const CommandResult& r) {
        const Json record = Json::parse(r.text);
        std::vector<std::string> keys;
        for (const auto& [key, value] : record.items()) keys.push_back(key);
        return keys;
    };
    EXPECT_EQ(members(run_command(engine, "get_status", "")), lists["statusMembers"].get<std::vector<std::string>>());
    EXPECT_EQ(members(run_command(engine, "get_platform", "")),
              lists["platformMembers"].get<std::vector<std::string>>());
}

// The page's defaults, the scatter's with them, are the engine's initial
// record, and they hold every field of it (and the page's two labels).
TEST_F(PageLists, ThePagesDefaultsDecodeToTheEnginesInitialRecord) {
    Json defaults = lists["defaults"];
    ASSERT_FALSE(lists["scatterDefaults"].empty());
    for (const auto& [key, value] : lists["scatterDefaults"].items()) defaults[key] = value;
    const ConfigDecoding decoded = decode_config(defaults);
    ASSERT_TRUE(decoded.ok) << decoded.error;
    EXPECT_TRUE(decoded.config == initial_config()) << "the page's defaults differ from Config's member initialisers";

    std::vector<std::string> page;
    for (const auto& [key, value] : defaults.items()) page.push_back(key);
    std::vector<std::string> fields{"keyLabel", "hotkeyLabel"};
    for (const std::string_view name : config_field_names()) fields.emplace_back(name);
    std::sort(page.begin(), page.end());
    std::sort(fields.begin(), fields.end());
    EXPECT_EQ(page, fields);
}

TEST_F(PageLists, EveryRateUnitLastsAsLongForTheEngine) {
    ASSERT_FALSE(lists["rateUnits"].empty());
    for (const Json& unit : lists["rateUnits"]) {
        const Json change = {{"rate", 1}, {"unit", unit["code"]}, {"cpsOffsetEnabled", false}};
        EXPECT_EQ(status_with(change)["intervalMs"].get<double>(), 1000 * unit["seconds"].get<double>()) << unit.dump();
    }
}

// The page's figure of what a cadence asks; the engine holds it at the
// fastest rate, and answers 0 where the page finds no valid cadence.
TEST_F(PageLists, EveryCadenceAsksWhatThePageReckons) {
    const double fastest = lists["fastestCps"].get<double>();
    ASSERT_FALSE(lists["cadences"].empty());
    for (const Json& cadence : lists["cadences"]) {
        const double asked = cadence["askedCps"].get<double>();
        const double target = status_with(cadence["config"])["targetCps"].get<double>();
        const double want = std::min(asked, fastest);
        EXPECT_NEAR(target, want, want * 1e-12) << cadence.dump();
    }
}

}  // namespace
}  // namespace strikeloom
