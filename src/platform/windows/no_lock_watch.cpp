// The session's lock on Windows: nothing to watch. Windows shows its lock
// screen on a secure desktop of its own, which no injected input reaches,
// and a locked session's GetCursorPos fails, which skips the failsafes as
// it should; so runs are not held by the program itself.
#include "platform/lock/lock_watch.h"

namespace strikeloom::lock {

struct LockWatch::State {};

std::optional<LockSources> lock_sources(const InputFacts&, std::string_view) { return std::nullopt; }
std::optional<LockSources> lock_sources(const Platform&) { return std::nullopt; }

// NOLINTNEXTLINE(performance-unnecessary-value-param): the declaration shared with Linux takes it by value
std::unique_ptr<LockWatch> LockWatch::start(const LockSources&, OnChange) { return nullptr; }

LockWatch::~LockWatch() = default;

}  // namespace strikeloom::lock
