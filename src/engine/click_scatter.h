// Clicks scattered around their target: each click of a mouse run lands on
// a pixel drawn uniformly from an area around the cursor or around the
// point of the run, a disc of a radius or a rectangle centred on it. Never
// on a pixel in the band of a failsafe that is on, nor off every monitor:
// such draws are drawn again, and after kTries the click keeps its own
// target. The draws come from the run's seeded jitter, so a run repeats
// with its seed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/jitter.h"
#include "platform/input.h"

namespace strikeloom {

struct ScatterArea {
    // The largest radius, width or height taken, in pixels.
    static constexpr std::int64_t kLargest = 2000;

    bool on = false;
    bool rectangle = false;   // else a disc
    std::int64_t radius = 0;  // of the disc
    std::int64_t width = 0;   // of the rectangle, whole pixels
    std::int64_t height = 0;

    // From the configuration's numbers: rounded, at most kLargest; off
    // when the area holds no pixel but its centre.
    static ScatterArea of(bool on, bool rectangle, double radius, double width, double height) noexcept;
};

// Where a scattered click may land: the primary monitor's size (for the
// failsafes' bands), the monitors when they are known, and the failsafes
// that are on.
struct ScatterBounds {
    std::int64_t primary_width = 0;
    std::int64_t primary_height = 0;
    std::optional<std::vector<ScreenRect>> monitors;
    bool corner = false;
    bool edge = false;

    bool allows(const ScreenPoint& p) const noexcept;
};

// One offset drawn uniformly from the area's pixels. Two draws for a
// rectangle; for a disc two draws a try, until one falls inside it.
ScreenPoint scatter_offset(const ScatterArea& area, Jitter& jitter) noexcept;

// The target of one click around `centre`: a pixel of the area that the
// bounds allow, or `centre` itself.
inline constexpr int kScatterTries = 32;
ScreenPoint scatter_target(const ScreenPoint& centre, const ScatterArea& area, const ScatterBounds& bounds,
                           Jitter& jitter) noexcept;

// The scatter of one run, on its thread: reads the cursor and the monitors
// for it. At the cursor the pointer is moved to the click's target and put
// back after the click, unless the user moved it meanwhile.
class ClickScatter {
public:
    // Reads the monitors and opens a cursor probe, when the area is on.
    ClickScatter(Input& input, const ScatterArea& area, bool corner, bool edge);
    bool on() const noexcept { return area_.on; }

    // Where this click goes: around `point` for a run at points, else around
    // the cursor; nothing when the cursor cannot be read now (the click is
    // made where the cursor is).
    std::optional<ScreenPoint> aim(const std::optional<ScreenPoint>& point, Jitter& jitter);
    // After the click: a pointer moved from the cursor and still on the
    // click's target (or not seen there yet) goes back where it was.
    void put_back(Injector& injector);

private:
    const ScatterArea area_;
    ScatterBounds bounds_;
    std::unique_ptr<CursorProbe> probe_;
    // Of a click at the cursor that moved the pointer: where it was, and
    // where it went.
    struct Move {
        ScreenPoint from;
        ScreenPoint to;
    };
    std::optional<Move> moved_;
    // The last click's move, once the pointer was sent back: the display
    // server may not have handled that yet (the probe asks over a
    // connection of its own), and a cursor read at its target is taken for
    // one at its start.
    std::optional<Move> sent_back_;
};

}  // namespace strikeloom
