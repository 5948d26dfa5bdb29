#include "platform/kernel/uinput_spares.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/kernel/uinput_pickup.h"

namespace strikeloom::kernel {
namespace {

UinputDevice make_device(DeviceKind kind, bool wait_for_pickup) {
    std::string why;
    if (!wait_for_pickup) return UinputDevice::create(kind, unique_device_name(kind), why);
    OpenWatch watch;  // before the device exists, so its first open is seen
    UinputDevice device = UinputDevice::create(kind, unique_device_name(kind), why);
    if (device) watch.wait_for_open(device.event_node(), kPickupTimeout);
    return device;
}

}  // namespace

SpareDevices::SpareDevices() : SpareDevices(make_device, kDrain) {}

SpareDevices::SpareDevices(Maker make, std::chrono::milliseconds drain) : make_(std::move(make)), drain_(drain) {}

void SpareDevices::prime() {
    for (const DeviceKind kind : {DeviceKind::Mouse, DeviceKind::Keyboard}) {
        UinputDevice device = make_(kind, false);
        if (!device) continue;
        std::vector<UinputDevice> gone;
        std::lock_guard lock(mutex_);
        kept_.push_back({std::move(device), kind, false, Clock::now()});
        trim(kind, Clock::now(), gone);
    }
}

UinputDevice SpareDevices::take(DeviceKind kind) {
    {
        std::vector<UinputDevice> gone;
        std::lock_guard lock(mutex_);
        trim(kind, Clock::now(), gone);
        // One that wrote has surely been taken by the display server.
        auto pick = kept_.end();
        for (auto it = kept_.begin(); it != kept_.end(); ++it) {
            if (it->kind == kind && (pick == kept_.end() || (it->wrote && !pick->wrote))) pick = it;
        }
        if (pick != kept_.end()) {
            UinputDevice device = std::move(pick->device);
            kept_.erase(pick);
            return device;
        }
    }
    return make_(kind, true);
}

void SpareDevices::give_back(UinputDevice device, bool wrote) {
    if (!device) return;
    const DeviceKind kind = device.kind();
    std::vector<UinputDevice> gone;
    std::lock_guard lock(mutex_);
    kept_.push_back({std::move(device), kind, wrote, Clock::now()});
    trim(kind, Clock::now(), gone);
}

std::size_t SpareDevices::kept(DeviceKind kind) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(kept_.begin(), kept_.end(), [kind](const Kept& k) { return k.kind == kind; }));
}

void SpareDevices::trim(DeviceKind kind, Clock::time_point now, std::vector<UinputDevice>& gone) {
    for (;;) {
        std::vector<std::vector<Kept>::iterator> mine;
        for (auto it = kept_.begin(); it != kept_.end(); ++it) {
            if (it->kind == kind) mine.push_back(it);
        }
        if (mine.size() <= 1) return;
        // First one that never wrote, else the one idle longest once it has
        // drained; the last one to come back stays.
        auto victim = std::find_if(mine.begin(), mine.end(), [](auto it) { return !it->wrote; });
        if (victim == mine.end()) {
            victim = std::min_element(mine.begin(), mine.end(), [](auto a, auto b) { return a->since < b->since; });
            if (now - (*victim)->since < drain_) return;
        }
        gone.push_back(std::move((*victim)->device));
        kept_.erase(*victim);
    }
}

}  // namespace strikeloom::kernel
