// The table of platform backends. Each entry may decline (no display, no
// device); without a name the first entry that accepts is used.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace strikeloom {

struct BackendChoice {
    std::shared_ptr<Platform> platform;  // empty when the backend declined or is unknown
    std::string name;
    std::string error;  // why, when empty
};

std::vector<std::string_view> backend_names();

// `name` empty: the default, the first backend in the table that accepts.
BackendChoice open_backend(std::string_view name);

}  // namespace strikeloom
