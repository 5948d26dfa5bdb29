// A virtual input device of the kernel (uinput): a keyboard with every key
// of the key table, or a mouse with three buttons. Destroyed when the object
// is destroyed or destroy() is called.
#pragma once

#include <linux/input.h>

#include <span>
#include <string>
#include <utility>

namespace strikeloom::kernel {

inline constexpr const char* kUinputPath = "/dev/uinput";

enum class DeviceKind { Keyboard, Mouse };

// A name no other live device of this process has, for the display server's
// device list.
std::string unique_device_name(DeviceKind kind);

// Whether a virtual device can be made here; the reason when not.
bool uinput_available(std::string& why, const char* path = kUinputPath);

class UinputDevice {
public:
    // Creates a device named `name`; an empty device (and the reason) when
    // the uinput node cannot be opened or refuses.
    static UinputDevice create(DeviceKind kind, const std::string& name, std::string& why,
                               const char* path = kUinputPath);
    // Writes into an open file that stands in for a device of `kind` (a
    // pipe or a file); destroying it only closes the descriptor.
    static UinputDevice over_file(int fd, DeviceKind kind = DeviceKind::Keyboard) {
        return UinputDevice(fd, false, kind);
    }

    UinputDevice() = default;
    ~UinputDevice() { destroy(); }
    UinputDevice(UinputDevice&& other) noexcept
        : fd_(std::exchange(other.fd_, -1)),
          created_(std::exchange(other.created_, false)),
          kind_(other.kind_),
          event_node_(std::move(other.event_node_)) {}
    UinputDevice& operator=(UinputDevice&& other) noexcept {
        if (this != &other) {
            destroy();
            fd_ = std::exchange(other.fd_, -1);
            created_ = std::exchange(other.created_, false);
            kind_ = other.kind_;
            event_node_ = std::move(other.event_node_);
        }
        return *this;
    }
    UinputDevice(const UinputDevice&) = delete;
    UinputDevice& operator=(const UinputDevice&) = delete;

    explicit operator bool() const noexcept { return fd_ >= 0; }
    // Whether this is a kernel device (not a file standing in for one).
    bool is_device() const noexcept { return created_; }
    DeviceKind kind() const noexcept { return kind_; }

    // The device's event node in /dev/input ("event17"); empty when unknown.
    const std::string& event_node() const noexcept { return event_node_; }

    // Writes the events in one write, so a batch is never split or
    // interleaved. False when the device did not take all of it.
    bool write(std::span<const input_event> events) noexcept;

    // Removes the device (the kernel then also lifts any key it still
    // holds) and closes the descriptor. Safe to call again.
    void destroy() noexcept;

private:
    UinputDevice(int fd, bool created, DeviceKind kind) : fd_(fd), created_(created), kind_(kind) {}
    int fd_ = -1;
    bool created_ = false;
    DeviceKind kind_ = DeviceKind::Keyboard;
    std::string event_node_;
};

}  // namespace strikeloom::kernel
