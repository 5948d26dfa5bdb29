// The page's choice "Keep running in the panel when the window is closed",
// kept in its appearance record (strikeloom.ui) as `keepInPanel`: off
// unless the record holds exactly true there.
#pragma once

#include <optional>
#include <string>

namespace strikeloom::app {

inline constexpr const char* kKeepInPanelKey = "keepInPanel";

bool keeps_running_in_panel(const std::optional<std::string>& ui_record);

}  // namespace strikeloom::app
