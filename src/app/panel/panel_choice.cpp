#include "app/panel/panel_choice.h"

#include <nlohmann/json.hpp>

namespace strikeloom::app {

bool keeps_running_in_panel(const std::optional<std::string>& ui_record) {
    if (!ui_record) return false;
    const nlohmann::json ui = nlohmann::json::parse(*ui_record, nullptr, false);
    if (!ui.is_object()) return false;
    const auto found = ui.find(kKeepInPanelKey);
    return found != ui.end() && found->is_boolean() && found->get<bool>();
}

}  // namespace strikeloom::app
