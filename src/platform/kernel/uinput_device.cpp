/*
 * Creates a virtual keyboard or mouse through uinput and feeds it batches of input events.
 * create() opens the node, declares which event types and codes the device may send, names it, has
 * the kernel make it and then looks up its event node in sysfs. Once opened, the descriptor
 * belongs to a UinputDevice, whose destroy() undoes as much as was done. An empty object holds -1,
 * which write() and destroy() check first.
 */
#include "platform/kernel/uinput_device.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/uinput.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "platform/kernel/vk_keys.h"

namespace strikeloom::kernel {
namespace {

std::string describe_errno(const char* what, const char* path) {
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

// The kernel's name for the new device ("input42"), then its event node in
// sysfs ("event17").
std::string find_event_node(int fd) {
    // The kernel gives this name only for a device already created, so create() calls this last. A
    // failure yields an empty string and the device stays usable.
    char sysname[64] = {};
    if (ioctl(fd, UI_GET_SYSNAME(sizeof sysname - 1), sysname) < 0) return {};
    const std::string dir = std::string("/sys/devices/virtual/input/") + sysname;
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return {};
    std::string node;
    while (dirent* entry = readdir(d)) {
        if (std::strncmp(entry->d_name, "event", 5) == 0) {
            node = entry->d_name;
            break;
        }
    }
    closedir(d);
    return node;
}

bool enable(int fd, unsigned long request, int code) { return ioctl(fd, request, code) == 0; }

}  // namespace

std::string unique_device_name(DeviceKind kind) {
    static std::atomic<unsigned> serial{0};
    // The process id separates running instances and the serial the devices within one: the first
    // of process 1234 ends in "1234.1", as fetch_add() returns the old value 0.
    return std::string("Strikeloom virtual ") + (kind == DeviceKind::Keyboard ? "keyboard " : "mouse ") +
           std::to_string(getpid()) + "." + std::to_string(serial.fetch_add(1) + 1);
}

bool uinput_available(std::string& why, const char* path) {
    const int fd = open(path, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = describe_errno("cannot open", path);
        return false;
    }
    close(fd);
    return true;
}

UinputDevice UinputDevice::create(DeviceKind kind, const std::string& name, std::string& why, const char* path) {
    const int fd = open(path, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = describe_errno("cannot open", path);
        return {};
    }
    // Owns fd from here, so a failure return below closes it. The created flag stays false until
    // the kernel has made the device, so no UI_DEV_DESTROY is sent for one that never existed.
    UinputDevice device(fd, false, kind);

    bool ok = enable(fd, UI_SET_EVBIT, EV_KEY) && enable(fd, UI_SET_EVBIT, EV_SYN);
    if (kind == DeviceKind::Keyboard) {
        // Only the keys of the table: a device that also had power or sleep
        // keys would draw the attention of power managers.
        for (const VkKey& key : vk_keys()) {
            // After a first failure ok skips the remaining ioctls, which leaves errno for the
            // message below.
            ok = ok && enable(fd, UI_SET_KEYBIT, key.linux_key);
        }
    } else {
        // Relative axes make it a mouse to udev and the display server; no
        // movement is ever sent.
        ok = ok && enable(fd, UI_SET_KEYBIT, BTN_LEFT) && enable(fd, UI_SET_KEYBIT, BTN_RIGHT) &&
             enable(fd, UI_SET_KEYBIT, BTN_MIDDLE) && enable(fd, UI_SET_EVBIT, EV_REL) &&
             enable(fd, UI_SET_RELBIT, REL_X) && enable(fd, UI_SET_RELBIT, REL_Y);
    }
    uinput_setup setup{};
    setup.id.bustype = BUS_VIRTUAL;
    setup.id.version = 1;
    // setup is zero-filled and one byte is held back, so a name that is too long is cut but still
    // ends in a null.
    std::strncpy(setup.name, name.c_str(), UINPUT_MAX_NAME_SIZE - 1);
    ok = ok && ioctl(fd, UI_DEV_SETUP, &setup) == 0 && ioctl(fd, UI_DEV_CREATE) == 0;
    if (!ok) {
        why = describe_errno("cannot create a virtual device on", path);
        return {};
    }
    device.created_ = true;
    device.event_node_ = find_event_node(fd);
    return device;
}

bool UinputDevice::write(std::span<const input_event> events) noexcept {
    if (fd_ < 0) return false;
    const auto* data = reinterpret_cast<const char*>(events.data());
    const std::size_t size = events.size_bytes();
    ssize_t written;
    // Only an interrupted write is repeated; another error or a short write gives false, and the
    // rest is not resent.
    do {
        written = ::write(fd_, data, size);
    } while (written < 0 && errno == EINTR);
    return written == static_cast<ssize_t>(size);
}

void UinputDevice::destroy() noexcept {
    if (fd_ < 0) return;
    // The ioctl needs the descriptor, so it comes before close(). The -1 set afterwards makes a
    // second call, such as the destructor's, do nothing.
    if (created_) ioctl(fd_, UI_DEV_DESTROY);
    close(fd_);
    fd_ = -1;
    created_ = false;
}

}  // namespace strikeloom::kernel
