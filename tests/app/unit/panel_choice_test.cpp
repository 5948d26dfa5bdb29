// The page's choice to keep running in the panel, read from its stored
// appearance record: on only for exactly true.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/panel/panel_choice.h"

namespace strikeloom::app {
namespace {

struct ChoiceCase {
    std::optional<std::string> record;
    bool keeps;
};

TEST(PanelChoiceTest, OnOnlyForTrue) {
    const ChoiceCase cases[] = {
        {std::nullopt, false},
        {"", false},
        {"not json", false},
        {"[true]", false},
        {R"({"theme":"dark"})", false},
        {R"({"keepInPanel":false})", false},
        {R"({"keepInPanel":"true"})", false},
        {R"({"keepInPanel":1})", false},
        {R"({"keepInPanel":null})", false},
        {R"({"keepInPanel":true})", true},
        {R"({"theme":"light","keepInPanel":true,"other":[1,2]})", true},
    };
    for (const ChoiceCase& c : cases) {
        EXPECT_EQ(keeps_running_in_panel(c.record), c.keeps) << c.record.value_or("(none)");
    }
}

}  // namespace
}  // namespace strikeloom::app
