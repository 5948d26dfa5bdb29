/*
 * Sleeps in slices, then spins the last margin, asking between them whether the wait is still
 * wanted.
 */
#include "engine/due_wait.h"

#include <algorithm>

namespace strikeloom {

bool DueWait::until(Instant due) {
    for (bool slept = false;; slept = true) {
        if (!wanted_()) return false;
        const Instant now = system_.now();
        if (now >= due) return true;
        const Nanos spin = margin();
        if (due - now <= spin) {
            if (!slept) learnt_.spun_throughout();
            break;
        }
        // Due in 50 ms with a 1 ms margin, punctual sleeps end at 20, 40 and 49 ms.
        const Instant wake_at = std::min(due - spin, now + kSleepSlice);
        system_.sleep_until(wake_at);
        learnt_.woke(wake_at, system_.now());
    }
    for (;;) {
        if (system_.now() >= due) return true;
        if (!wanted_()) return false;
        system_.spin_hint();
    }
}

}  // namespace strikeloom
