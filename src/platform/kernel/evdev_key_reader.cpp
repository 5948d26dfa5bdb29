/*
 * Merges the key events of several keyboards into one snapshot that key queries are answered from.
 * read_keyboard() follows the source's list, drains each stream through take() and then publishes
 * reading_; is_down() looks at that snapshot alone, so its answers do not change until the next
 * read_keyboard(). wait_for_keys() sleeps on the same descriptors but leaves the key events
 * queued, so a caller has to alternate waiting and reading.
 */
#include "platform/kernel/evdev_key_reader.h"

#include <errno.h>
#include <linux/input.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

#include "config/virtual_keys.h"
#include "platform/kernel/vk_keys.h"

namespace strikeloom::kernel {

// Code 0 (KEY_RESERVED) fills an unused slot and is_down() skips it. The generic Shift yields two
// codes, and either one being down is enough.
std::array<std::uint16_t, 2> watched_codes(std::uint32_t vk) noexcept {
    const std::uint32_t key = vk::key_of(vk);
    if (key == vk::kLeftWindows || key == vk::kRightWindows) return {};
    switch (key) {
    case vk::kMiddleButton:
        return {BTN_MIDDLE, 0};
    case vk::kX1Button:
        return {BTN_SIDE, 0};
    case vk::kX2Button:
        return {BTN_EXTRA, 0};
    case vk::kShift:
        return {linux_key_of(vk::kLeftShift), linux_key_of(vk::kRightShift)};
    case vk::kControl:
        return {linux_key_of(vk::kLeftControl), linux_key_of(vk::kRightControl)};
    case vk::kAlt:
        return {linux_key_of(vk::kLeftAlt), linux_key_of(vk::kRightAlt)};
    default:
        return {linux_key_of(key), 0};
    }
}

EvdevKeyReader::EvdevKeyReader(std::unique_ptr<KeyboardSource> source)
    : source_(std::move(source)), wake_fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    rescan();
}

EvdevKeyReader::~EvdevKeyReader() {
    if (wake_fd_ >= 0) close(wake_fd_);
}

// Keyboards are matched by name: one that is still listed keeps its stream and its down bits, and
// only new names are opened.
void EvdevKeyReader::rescan() {
    std::vector<std::string> present = source_->present();
    // Gone from the list: closed, its keys no longer down.
    std::erase_if(keyboards_,
                  [&](const Open& k) { return std::find(present.begin(), present.end(), k.name) == present.end(); });
    for (const std::string& name : present) {
        const bool known =
            std::any_of(keyboards_.begin(), keyboards_.end(), [&](const Open& k) { return k.name == name; });
        if (known) continue;
        std::unique_ptr<Keyboard> device = source_->open(name);
        if (!device) continue;
        Open opened{name, std::move(device), {}, false};
        // Keys already held when it appears (the hotkey held while the
        // program starts) count as down.
        opened.device->query_keys(opened.down);
        keyboards_.push_back(std::move(opened));
    }
}

bool EvdevKeyReader::drain(Open& keyboard) {
    input_event events[64];
    // Takes up to 64 events per read. A full buffer may mean more are queued, so it loops; a short
    // one means the queue was emptied.
    for (;;) {
        const ssize_t n = read(keyboard.device->fd(), events, sizeof events);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno == EAGAIN;  // ENODEV: unplugged
        }
        if (n == 0) return false;  // the writer is gone
        const auto count = static_cast<std::size_t>(n) / sizeof(input_event);
        for (std::size_t i = 0; i < count; ++i) take(keyboard, events[i]);
        if (static_cast<std::size_t>(n) < sizeof events) return true;
    }
}

void EvdevKeyReader::take(Open& keyboard, const input_event& e) {
    if (e.type == EV_SYN && e.code == SYN_DROPPED) {
        keyboard.dropped = true;
    } else if (keyboard.dropped) {
        // Until the next report the events are incomplete; then the device
        // says which keys are down.
        if (e.type != EV_SYN || e.code != SYN_REPORT) return;
        // Cleared before the query, so a failed query keeps the old down bits and later events are
        // followed normally again.
        keyboard.dropped = false;
        KeyBits now;
        if (!keyboard.device->query_keys(now)) return;
        // Keys that went down during the gap count as presses too: with code 30 down before and 30
        // and 31 down now, just 31 is added.
        pressed_since_reading_ |= now & ~keyboard.down;
        keyboard.down = now;
    } else if (e.type == EV_KEY && e.code < kKeyCount) {
        // 1 press, 2 auto-repeat, 0 release.
        keyboard.down.set(e.code, e.value != 0);
        // A release leaves this bit alone. When code 30 is pressed and released within one drain,
        // its down bit ends clear but this one stays set, so the next reading still shows the key.
        if (e.value != 0) pressed_since_reading_.set(e.code);
    }
}

void EvdevKeyReader::read_keyboard() {
    if (source_->changed()) rescan();
    // A device pulled out may be back under the same name already (the
    // kernel gives the next one the number it left): the list is read
    // again once its old stream has ended.
    if (std::erase_if(keyboards_, [this](Open& k) { return !drain(k); }) > 0) rescan();
    // Presses collected while draining are merged with the keys still down, and are cleared only
    // once the snapshot has taken them.
    KeyBits now = pressed_since_reading_;
    for (const Open& k : keyboards_) now |= k.down;
    reading_ = now;
    pressed_since_reading_.reset();
}

bool EvdevKeyReader::is_down(std::uint32_t vk) {
    for (const std::uint16_t code : watched_codes(vk)) {
        if (code != 0 && code < kKeyCount && reading_.test(code)) return true;
    }
    return false;
}

bool EvdevKeyReader::wait_for_keys(Nanos max) {
    KeyBits now;
    for (const Open& k : keyboards_) now |= k.down;
    if (now != reading_) return true;
    std::vector<pollfd> fds;
    fds.reserve(keyboards_.size() + 2);
    // Goes in first because the check after ppoll() expects the wake descriptor at the front.
    if (wake_fd_ >= 0) fds.push_back({wake_fd_, POLLIN, 0});
    if (source_->change_fd() >= 0) fds.push_back({source_->change_fd(), POLLIN, 0});
    for (const Open& k : keyboards_) fds.push_back({k.device->fd(), POLLIN, 0});

    // A max of 1.5 s becomes 1 s and 500,000,000 ns; a negative one is raised to 0, which makes
    // ppoll() return at once.
    const std::int64_t ns = std::max<std::int64_t>(max.count(), 0);
    const timespec timeout{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
    int ready;
    do {
        ready = ppoll(fds.data(), fds.size(), &timeout, nullptr);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0) return false;
    if (wake_fd_ >= 0 && fds.front().revents != 0) {
        // Reading resets the eventfd's counter to zero; left unread, it would end later waits at
        // once. Several wakes before this merge into one.
        std::uint64_t count;
        [[maybe_unused]] const ssize_t n = read(wake_fd_, &count, sizeof count);
    }
    return true;
}

void EvdevKeyReader::wake() noexcept {
    if (wake_fd_ < 0) return;
    // The counter stays readable until a wait takes it, so a wake sent before the wait begins is
    // not lost.
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(wake_fd_, &one, sizeof one);
}

}  // namespace strikeloom::kernel
