// What the panel's status icon shows of the engine: whether a run goes on
// (its image carries a green dot then), the state in words (the engine's
// message, "Clicking", "Stopped", "Failsafe: cursor in corner", ...) and the
// name of the menu's run entry.
#pragma once

#include <string>

#include "engine/status.h"

namespace strikeloom::app {

struct PanelFace {
    bool running = false;
    std::string state;
    bool operator==(const PanelFace&) const = default;

    const char* run_label() const { return running ? "Stop" : "Start"; }
};

inline PanelFace panel_face(const Status& status) { return {status.running, status.message}; }

}  // namespace strikeloom::app
