// The click configuration record: every setting of a run, the hotkey, the
// limits and the safety stops. A plain value; copies are deep.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace strikeloom {

// The choices of a configuration. Each is decoded from its JSON name at the
// edge (config_json.cpp, where the names are kept); a name it does not know
// is the first choice.
enum class RateUnit { Second, Minute, Hour, Day, Week, Month, Year };  // s, m, h, d, w, mo, y
enum class RateMode { Rate, Delay };                                   // rate, delay
enum class ClickButton { Left, Right, Middle };                        // left, right, middle
enum class ClickType { Single, Double };                               // single, double
enum class HotkeyMode { Toggle, Hold };                                // toggle, hold
enum class InputType { Mouse, Keyboard };                              // mouse, keyboard
enum class ClickAt { Cursor, Points };                                 // cursor, points
enum class ScatterShape { Circle, Rectangle };                         // circle, rectangle

// A screen point in pixels from the primary monitor's top-left corner.
struct ClickPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;

    bool operator==(const ClickPoint&) const = default;
};

// The most points a run at points takes; a longer list is refused when the
// record is decoded (config_json.h).
inline constexpr std::size_t kMaxPoints = 10000;

struct Config {
    double rate = 10;  // clicks per `unit` in rate mode
    RateUnit unit = RateUnit::Second;
    RateMode rateMode = RateMode::Rate;
    double delayMs = 100;  // milliseconds between clicks in delay mode
    ClickButton button = ClickButton::Left;
    ClickType clickType = ClickType::Single;
    HotkeyMode mode = HotkeyMode::Toggle;
    InputType inputType = InputType::Mouse;  // a keyboard run needs a key as well
    std::uint32_t keyVk = 0;                 // Windows virtual-key code of the run's key; 0: none
    std::uint32_t hotkeyVk = 117;            // Windows virtual-key code of the hotkey (F6); 0: none
    bool hotkeyCtrl = false;
    bool hotkeyShift = false;
    bool hotkeyAlt = false;
    std::uint64_t clickLimit = 0;  // 0: no limit
    double timeLimit = 0;          // seconds; 0 or less: no limit
    double dutyCycle = 0;          // percent of the interval a press is held
    double variation = 0;          // percent spread of each due time
    double cpsOffset = -0.2;       // clicks per `unit` added when enabled
    bool cpsOffsetEnabled = true;
    bool keyUpper = false;  // letters typed with Shift held
    bool failsafeCorner = false;
    bool failsafeEdge = false;
    // Only the object form of the record carries the two below; absent, a
    // run clicks at the cursor, as before they existed.
    ClickAt clickAt = ClickAt::Cursor;  // Points clicks `points` in turn
    std::vector<ClickPoint> points{};
    // Clicks scattered around the cursor or each point (object form only;
    // absent: off): each lands on a pixel drawn from a disc of
    // `scatterRadius` pixels, or with the shape Rectangle from a rectangle
    // of `scatterWidth` x `scatterHeight` pixels, centred on the target.
    bool scatter = false;
    ScatterShape scatterShape = ScatterShape::Circle;
    double scatterRadius = 10;
    double scatterWidth = 40;
    double scatterHeight = 20;

    bool operator==(const Config&) const = default;
};

// The record the engine starts with: the member initialisers above.
inline Config initial_config() { return Config{}; }

}  // namespace strikeloom
