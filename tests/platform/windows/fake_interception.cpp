// A stand-in for the Interception library (interception.dll) with its
// driver: it takes contexts and key strokes, accepts strokes only for the
// keyboard at device 3, and records every call for the test beside it.
#include <windows.h>

#include <cstdint>
#include <mutex>
#include <vector>

namespace {

struct Sent {
    int device;
    std::uint16_t code;
    std::uint16_t state;
    bool accepted;
};

struct Log {
    std::mutex mutex;
    std::vector<Sent> sent;
    int created = 0;
    int destroyed = 0;
};

Log& log() {
    static Log l;
    return l;
}

int context_tag = 0;
constexpr int kKeyboard = 3;

}  // namespace

extern "C" {

__declspec(dllexport) void* interception_create_context() {
    std::lock_guard lock(log().mutex);
    ++log().created;
    return &context_tag;
}

__declspec(dllexport) void interception_destroy_context(void* context) {
    std::lock_guard lock(log().mutex);
    if (context == &context_tag) ++log().destroyed;
}

__declspec(dllexport) int interception_send(void* context, int device, const void* stroke, unsigned int count) {
    if (context != &context_tag || count != 1) return 0;
    const auto* words = static_cast<const std::uint16_t*>(stroke);
    const bool accepted = device == kKeyboard;
    std::lock_guard lock(log().mutex);
    log().sent.push_back({device, words[0], words[1], accepted});
    return accepted ? 1 : 0;
}

// For the test: copies up to `max` records of (device, code, state,
// accepted) into `out` and returns how many there are; the two counts.
__declspec(dllexport) int fake_interception_sent(int* out, int max) {
    std::lock_guard lock(log().mutex);
    const std::size_t n = log().sent.size();
    for (std::size_t i = 0; i < n && i < static_cast<std::size_t>(max); ++i) {
        const Sent& s = log().sent[i];
        out[4 * i] = s.device;
        out[4 * i + 1] = s.code;
        out[4 * i + 2] = s.state;
        out[4 * i + 3] = s.accepted ? 1 : 0;
    }
    return static_cast<int>(n);
}

__declspec(dllexport) void fake_interception_contexts(int* created, int* destroyed) {
    std::lock_guard lock(log().mutex);
    *created = log().created;
    *destroyed = log().destroyed;
}

__declspec(dllexport) void fake_interception_clear() {
    std::lock_guard lock(log().mutex);
    log().sent.clear();
}

}  // extern "C"
