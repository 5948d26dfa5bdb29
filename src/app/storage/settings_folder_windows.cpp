// The settings file's needs on Windows (settings_folder.h): paths are UTF-8
// here and wide at the system's calls; the data folder is
// %LOCALAPPDATA%\Strikeloom, which is the user's own.
#include <shlobj.h>
#include <windows.h>

#include <cstdio>

#include "app/storage/settings_file.h"
#include "app/storage/settings_folder.h"

namespace strikeloom::app {
namespace {

std::string utf8(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size > 1 ? size - 1 : 0), '\0');
    if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    return out;
}

std::wstring wide(const std::string& text) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(size > 1 ? size - 1 : 0), L'\0');
    if (size > 1) MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, out.data(), size);
    return out;
}

}  // namespace

std::string path_in(const std::string& folder, std::string_view name) {
    std::string path = folder;
    if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
    path += name;
    return path;
}

std::string folder_of_path(const std::string& path) {
    const auto at = path.find_last_of("\\/");
    return at == std::string::npos ? "." : path.substr(0, at);
}

void warn_about_settings(const std::string& text) { std::fprintf(stderr, "strikeloom: %s\n", text.c_str()); }
void tell_about_settings(const std::string& text) { std::fprintf(stderr, "strikeloom: %s\n", text.c_str()); }

std::string SettingsFile::default_folder() {
    PWSTR known = nullptr;
    std::string folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &known)) && known != nullptr) {
        folder = path_in(utf8(known), "Strikeloom");
    }
    CoTaskMemFree(known);
    return folder;
}

void make_private_folder(const std::string& folder) {
    // With every missing parent; the folder inherits the user's own access
    // from %LOCALAPPDATA%.
    SHCreateDirectoryExW(nullptr, wide(folder).c_str(), nullptr);
}

}  // namespace strikeloom::app
