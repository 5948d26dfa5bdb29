// The names under which the page reaches the program:
// window.webkit.messageHandlers.<name>.postMessage(...).
#pragma once

namespace strikeloom::app {

inline constexpr const char* kCommandChannel = "strikeloom";
inline constexpr const char* kWindowChannel = "strikeloomWindow";
inline constexpr const char* kStorageChannel = "strikeloomStorage";

}  // namespace strikeloom::app
