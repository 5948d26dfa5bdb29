#include "app/storage/settings_folder.h"

#include <ftw.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/app_identity.h"
#include "app/shell/glib_ptr.h"
#include "app/storage/settings_file.h"

namespace strikeloom::app {
namespace {

int tighten(const char* path, const struct stat* about, int kind, struct FTW*) {
    const bool tightened_kind = kind == FTW_F || kind == FTW_D || kind == FTW_DP;
    if (tightened_kind && about->st_uid == geteuid() && (about->st_mode & 077) != 0) {
        ::chmod(path, about->st_mode & 07700);
    }
    return 0;  // on to the next, whatever this one gave
}

}  // namespace

std::string path_in(const std::string& folder, std::string_view name) {
    const std::string file(name);
    const GCharPtr path(g_build_filename(folder.c_str(), file.c_str(), nullptr));
    return path.get();
}

std::string folder_of_path(const std::string& path) {
    const GCharPtr folder(g_path_get_dirname(path.c_str()));
    return folder.get();
}

void warn_about_settings(const std::string& text) { g_warning("%s", text.c_str()); }
void tell_about_settings(const std::string& text) { g_message("%s", text.c_str()); }

std::string SettingsFile::default_folder() {
    const GCharPtr folder(g_build_filename(g_get_user_data_dir(), kDataFolder, nullptr));
    return folder.get();
}

void make_private_folder(const std::string& folder) {
    g_mkdir_with_parents(folder.c_str(), 0700);
    // Folders and files made before (by an older version, or by the web
    // view with the user's umask) included.
    constexpr int kOpenFolders = 8;
    ::nftw(folder.c_str(), tighten, kOpenFolders, FTW_PHYS);
}

}  // namespace strikeloom::app
