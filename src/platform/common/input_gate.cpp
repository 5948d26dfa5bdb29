/*
 * Guards the list of live injectors with one non-recursive mutex, held during callbacks too, so a
 * member must not call the gate from them.
 */
#include "platform/common/input_gate.h"

#include <algorithm>

namespace strikeloom::common {

void InputGate::join(Member& member) {
    std::lock_guard lock(mutex_);
    members_.push_back(&member);
}

void InputGate::leave(Member& member) {
    std::lock_guard lock(mutex_);
    std::erase(members_, &member);
}

KeySet InputGate::held_keys() const {
    KeySet keys;
    // Taken before the lock, so a release during the wait gives a negative age, which still counts
    // as held.
    const auto now = HeldInput::Clock::now();
    std::lock_guard lock(mutex_);
    for (const Member* m : members_) m->add_held_keys(keys, now);
    return keys;
}

void InputGate::close_and_release() {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    closed_ = true;
    for (Member* m : members_) m->release_held();
}

bool InputGate::closed() const {
    std::lock_guard lock(mutex_);
    return closed_;
}

}  // namespace strikeloom::common
