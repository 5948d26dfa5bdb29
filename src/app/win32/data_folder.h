// The program's folder for what it keeps: %LOCALAPPDATA%\Strikeloom (the
// window's place, WebView2's user data).
#pragma once

#include <filesystem>

namespace strikeloom::app {

// Created when missing; empty when the user's local application data
// folder is not known.
std::filesystem::path data_folder();

}  // namespace strikeloom::app
