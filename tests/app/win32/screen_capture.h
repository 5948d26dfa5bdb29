// The whole screen as Wine shows it (the private X server's), saved as a
// PNG: the test's screenshot of the window.
#pragma once

#include <filesystem>

namespace strikeloom::testing {

bool save_screen_png(const std::filesystem::path& file);

}  // namespace strikeloom::testing
