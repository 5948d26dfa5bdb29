#include "platform/kernel/evdev_devices.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <vector>

namespace strikeloom::kernel {
namespace {

constexpr std::string_view kOwnNamePrefix = "Strikeloom virtual ";

using KeyBytes = std::array<unsigned char, kKeyCount / 8>;

KeyBits to_bits(const KeyBytes& bytes) {
    KeyBits bits;
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        if ((bytes[i / 8] >> (i % 8)) & 1u) bits.set(i);
    }
    return bits;
}

std::string read_line(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The event* nodes of `directory`, in the order of their numbers.
std::vector<std::string> event_nodes(const std::string& directory) {
    std::vector<std::string> nodes;
    DIR* dir = opendir(directory.c_str());
    if (dir == nullptr) return nodes;
    while (const dirent* entry = readdir(dir)) {
        if (std::strncmp(entry->d_name, "event", 5) == 0) nodes.emplace_back(entry->d_name);
    }
    closedir(dir);
    const auto number = [](const std::string& node) { return std::strtoul(node.c_str() + 5, nullptr, 10); };
    std::sort(nodes.begin(), nodes.end(), [&](const std::string& a, const std::string& b) {
        return number(a) < number(b) || (number(a) == number(b) && a < b);
    });
    return nodes;
}

// The keys a node reports, as sysfs shows them to anyone (the node itself
// may be closed to us): words of the kernel's long in hex, the highest
// first, leading zero words left out. Nothing without sysfs.
std::optional<KeyBits> keys_by_sysfs(const std::string& sysfs, const std::string& node) {
    std::ifstream in(sysfs + "/" + node + "/device/capabilities/key");
    std::vector<unsigned long> words;
    std::string word;
    while (in >> word) words.push_back(std::strtoul(word.c_str(), nullptr, 16));
    if (words.empty()) return std::nullopt;
    constexpr std::size_t kBits = sizeof(unsigned long) * 8;
    KeyBits keys;
    for (std::size_t w = 0; w < words.size(); ++w) {
        const unsigned long bits = words[words.size() - 1 - w];
        for (std::size_t b = 0; b < kBits && w * kBits + b < kKeyCount; ++b) {
            if ((bits >> b) & 1ul) keys.set(w * kBits + b);
        }
    }
    return keys;
}

class DeviceKeyboard final : public Keyboard {
public:
    explicit DeviceKeyboard(int fd) : fd_(fd) {}
    ~DeviceKeyboard() override { close(fd_); }
    DeviceKeyboard(const DeviceKeyboard&) = delete;
    DeviceKeyboard& operator=(const DeviceKeyboard&) = delete;

    int fd() const noexcept override { return fd_; }
    bool query_keys(KeyBits& keys) override {
        KeyBytes bytes{};
        if (ioctl(fd_, EVIOCGKEY(sizeof bytes), bytes.data()) < 0) return false;
        keys = to_bits(bytes);
        return true;
    }

private:
    int fd_;
};

// Keeps a mouse's motion from reaching this descriptor: only its buttons
// are read, and a reader is not woken for every move. (Kernels before 4.4
// cannot filter; the reader then passes over the motion.)
void buttons_only(int fd) {
    for (const int type : {EV_REL, EV_ABS, EV_MSC}) {
        input_mask none{static_cast<__u32>(type), 0, 0};
        static_cast<void>(ioctl(fd, EVIOCSMASK, &none));
    }
}

// A descriptor of a node that is a keyboard to watch (with `mice`, also a
// mouse with a button a hotkey may be), or -1 (errno tells why when the
// open itself failed, 0 otherwise).
int open_keyboard(const std::string& path, bool mice = false) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    KeyBytes keys{};
    char name[256] = {};
    input_id id{};
    const bool readable = ioctl(fd, EVIOCGBIT(EV_KEY, sizeof keys), keys.data()) >= 0 &&
                          ioctl(fd, EVIOCGNAME(sizeof name - 1), name) >= 0 && ioctl(fd, EVIOCGID, &id) >= 0 &&
                          !made_by_us(name, id.bustype);
    const KeyBits bits = to_bits(keys);
    if (readable && reports_letters(bits)) return fd;
    if (readable && mice && reports_hotkey_buttons(bits)) {
        buttons_only(fd);
        return fd;
    }
    close(fd);
    errno = 0;
    return -1;
}

// Whether sysfs shows the node is ours, without opening it.
bool ours_by_sysfs(const std::string& sysfs, const std::string& name) {
    const std::string device = sysfs + "/" + name + "/device/";
    const std::string bustype = read_line(device + "id/bustype");
    if (bustype.empty()) return false;  // no sysfs: the open decides
    return made_by_us(read_line(device + "name"),
                      static_cast<std::uint16_t>(std::strtoul(bustype.c_str(), nullptr, 16)));
}

class DeviceSource final : public KeyboardSource {
public:
    DeviceSource(std::string directory, std::string sysfs)
        : directory_(std::move(directory)),
          sysfs_(std::move(sysfs)),
          inotify_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        // Created, removed, or given its permissions by udev just after it
        // was created (the first try to open it may have been refused).
        if (inotify_ >= 0 && inotify_add_watch(inotify_, directory_.c_str(), IN_CREATE | IN_DELETE | IN_ATTRIB) < 0) {
            close(inotify_);
            inotify_ = -1;
        }
    }
    ~DeviceSource() override {
        if (inotify_ >= 0) close(inotify_);
    }
    DeviceSource(const DeviceSource&) = delete;
    DeviceSource& operator=(const DeviceSource&) = delete;

    int change_fd() const noexcept override { return inotify_; }

    bool changed() override {
        if (inotify_ < 0) return false;
        alignas(inotify_event) char buffer[4096];
        bool any = false;
        while (read(inotify_, buffer, sizeof buffer) > 0) any = true;
        return any;
    }

    std::vector<std::string> present() override { return event_nodes(directory_); }

    std::unique_ptr<Keyboard> open(const std::string& name) override {
        if (ours_by_sysfs(sysfs_, name)) return nullptr;
        const int fd = open_keyboard(directory_ + "/" + name, true);
        if (fd < 0) return nullptr;
        return std::make_unique<DeviceKeyboard>(fd);
    }

private:
    std::string directory_;
    std::string sysfs_;
    int inotify_;
};

}  // namespace

bool reports_letters(const KeyBits& keys) noexcept {
    // Q, A and Z: the corners of the letter block.
    return keys.test(KEY_Q) && keys.test(KEY_A) && keys.test(KEY_Z);
}

bool reports_hotkey_buttons(const KeyBits& keys) noexcept {
    return keys.test(BTN_LEFT) && (keys.test(BTN_MIDDLE) || keys.test(BTN_SIDE) || keys.test(BTN_EXTRA));
}

bool made_by_us(std::string_view name, std::uint16_t bustype) noexcept {
    return bustype == BUS_VIRTUAL && name.starts_with(kOwnNamePrefix);
}

std::unique_ptr<KeyboardSource> open_device_source(const std::string& directory, const std::string& sysfs) {
    return std::make_unique<DeviceSource>(directory, sysfs);
}

bool keyboard_readable(std::string& why, const std::string& directory, const std::string& sysfs) {
    std::string refused;
    for (const std::string& node : event_nodes(directory)) {
        if (ours_by_sysfs(sysfs, node)) continue;
        // A tablet, a mouse or a power button that we may not open is no
        // reason to give: only keyboards are tried.
        if (const auto keys = keys_by_sysfs(sysfs, node); keys && !reports_letters(*keys)) continue;
        const std::string path = directory + "/" + node;
        const int fd = open_keyboard(path);
        if (fd >= 0) {
            close(fd);
            return true;
        }
        if (errno == 0 || !refused.empty()) continue;
        const std::string error = std::strerror(errno);
        const std::string name = read_line(sysfs + "/" + node + "/device/name");
        refused = "cannot open the keyboard " + path + (name.empty() ? "" : " (" + name + ")") + ": " + error;
    }
    why = refused.empty() ? "no keyboard in " + directory : refused;
    return false;
}

}  // namespace strikeloom::kernel
