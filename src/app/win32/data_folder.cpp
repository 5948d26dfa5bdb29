#include "app/win32/data_folder.h"

#include <shlobj.h>
#include <windows.h>

#include <system_error>

namespace strikeloom::app {

std::filesystem::path data_folder() {
    std::filesystem::path base;
    PWSTR known = nullptr;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &known)) && known != nullptr) {
        base = known;
    }
    CoTaskMemFree(known);
    if (base.empty()) return {};
    std::filesystem::path folder = base / L"Strikeloom";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return folder;
}

}  // namespace strikeloom::app
