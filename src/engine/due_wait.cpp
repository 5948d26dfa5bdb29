#include "engine/due_wait.h"

#include <algorithm>

namespace strikeloom {

bool DueWait::until(Instant due) {
    for (;;) {
        if (!wanted_()) return false;
        const Instant now = system_.now();
        if (now >= due) return true;
        if (due - now <= spin_margin_) break;
        system_.sleep_until(std::min(due - spin_margin_, now + kSleepSlice));
    }
    for (;;) {
        if (system_.now() >= due) return true;
        if (!wanted_()) return false;
        system_.spin_hint();
    }
}

}  // namespace strikeloom
