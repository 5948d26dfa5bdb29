// What the settings file needs of the system, one file for each: the
// program's data folder made private to the user, file names joined and
// split, and where its notices go (settings_folder.cpp on Linux,
// settings_folder_windows.cpp on Windows).
#pragma once

#include <string>
#include <string_view>

namespace strikeloom::app {

// FOLDER/NAME.
std::string path_in(const std::string& folder, std::string_view name);
// The folder a path is in.
std::string folder_of_path(const std::string& path);

// A fault of the stored settings the user should hear of, and a notice.
void warn_about_settings(const std::string& text);
void tell_about_settings(const std::string& text);

}  // namespace strikeloom::app
