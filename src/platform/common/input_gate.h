// The gate that all input of one backend's live injectors passes through.
// On the way out of the process, close_and_release() releases whatever the
// live injectors hold and closes the gate for good: a press that has not
// passed by then never will, so nothing can land after the release.
#pragma once

#include <mutex>
#include <vector>

#include "platform/common/held_input.h"
#include "platform/input.h"

namespace strikeloom::common {

class InputGate {
public:
    // A live injector.
    class Member {
    public:
        // Releases every button and key the member holds down right now and
        // gives up its device. Called with the gate locked, on the thread
        // that closes the gate.
        virtual void release_held() = 0;
        // Adds the keys the member holds down at `now` (see HeldInput).
        // Called with the gate locked.
        virtual void add_held_keys(KeySet& keys, HeldInput::Clock::time_point now) const = 0;

    protected:
        ~Member() = default;
    };

    // Runs `send` with the gate locked, unless the gate has been closed.
    template <class Send>
    void pass(Send&& send) {
        std::lock_guard lock(mutex_);
        if (!closed_) send();
    }

    // A member joins once its device is ready and leaves before it frees it;
    // once leave() returns, release_held() is not running and never will.
    void join(Member& member);
    void leave(Member& member);

    // What the live members hold down right now, or let go of just before.
    KeySet held_keys() const;

    // Releases what every live member holds, then refuses all input.
    void close_and_release();
    bool closed() const;

private:
    mutable std::mutex mutex_;
    bool closed_ = false;
    std::vector<Member*> members_;
};

}  // namespace strikeloom::common
