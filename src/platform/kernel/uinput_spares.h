// The virtual devices one backend keeps for its runs.
//
// A display server takes a new virtual device some time after it is made
// (udev first, then its own set-up of a keyboard or a pointer): events
// written before that are lost, and so are the events it has not read yet
// when a device is destroyed. So a run is handed a device that is already
// taken, and gives it back when it ends instead of destroying it: the next
// run of that kind writes to it at once, and nothing the last run wrote is
// cut off in flight.
//
// Shared (shared_ptr) by the backend and its live injectors, which may
// outlive it; safe to use from any thread.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/kernel/uinput_device.h"

namespace strikeloom::kernel {

class SpareDevices {
public:
    // Makes a device of a kind; with `wait_for_pickup`, returns once the
    // display server has opened it or the wait timed out. Empty when the
    // device cannot be made.
    using Maker = std::function<UinputDevice(DeviceKind kind, bool wait_for_pickup)>;

    // How long a device that wrote stays after its run when another device
    // of its kind is already kept: long enough for a slow display server to
    // read what is still in flight.
    static constexpr std::chrono::milliseconds kDrain{5000};

    // Devices on /dev/uinput.
    SpareDevices();
    // Devices from `make` (tests: files in the place of devices), kept
    // `drain` after their run when surplus.
    SpareDevices(Maker make, std::chrono::milliseconds drain);
    SpareDevices(const SpareDevices&) = delete;
    SpareDevices& operator=(const SpareDevices&) = delete;

    // Makes one device of each kind now, while the program is idle, so that
    // the display server has taken them before the first run.
    void prime();

    // A device for a run: a kept one, or else (a run of its kind is under
    // way, or none could be made before) a new one once the display server
    // has opened it or the wait timed out. Empty when no device can be made.
    // No device is made ahead for the next run: a display server that sets
    // up a new device while a run writes to another may fall behind that
    // run for long enough that the kernel drops some of its events.
    UinputDevice take(DeviceKind kind);

    // The device of a run that has ended, after the release of anything it
    // held. `wrote`: whether the run wrote to it. One device of each kind is
    // kept: of two, one that never wrote is destroyed at once (nothing of
    // it is in flight), and one that wrote only once it has been idle for
    // the drain time (looked at on the next take or give_back).
    void give_back(UinputDevice device, bool wrote);

    // How many devices of `kind` are kept right now.
    std::size_t kept(DeviceKind kind) const;

private:
    using Clock = std::chrono::steady_clock;
    struct Kept {
        UinputDevice device;
        DeviceKind kind;
        bool wrote;
        Clock::time_point since;  // when it came back (or was made)
    };

    // Moves the surplus that may go now into `gone`, to be destroyed once the
    // lock is let go. Called with the lock held.
    void trim(DeviceKind kind, Clock::time_point now, std::vector<UinputDevice>& gone);

    const Maker make_;
    const std::chrono::milliseconds drain_;
    mutable std::mutex mutex_;
    std::vector<Kept> kept_;
};

}  // namespace strikeloom::kernel
