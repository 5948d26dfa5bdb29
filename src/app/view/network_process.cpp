#include "app/view/network_process.h"

#include "app/view/cold_pages.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace strikeloom::app {
namespace {

// The process name WebKit gives its network process, as the kernel keeps it
// (cut to 15 characters).
constexpr const char* kNetworkProcessName = "WebKitNetworkPr";

// The parent and the name of a process, from /proc/PID/stat.
bool child_named(const std::string& pid, pid_t parent, const std::string& name) {
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string text;
    std::getline(stat, text);
    const auto open = text.find('(');
    const auto close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return false;
    if (text.substr(open + 1, close - open - 1) != name) return false;
    int ppid = 0;
    char state = 0;
    return std::sscanf(text.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == parent;
}

void end_children_named(const std::string& name) {
    const std::unique_ptr<DIR, int (*)(DIR*)> proc(opendir("/proc"), closedir);
    if (!proc) return;
    const pid_t self = getpid();
    while (const dirent* entry = readdir(proc.get())) {
        const std::string pid = entry->d_name;
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
        if (!child_named(pid, self, name)) continue;
        g_debug("ending the network process %s while the page rests", pid.c_str());
        kill(static_cast<pid_t>(std::stol(pid)), SIGTERM);
    }
}

}  // namespace

void end_network_process(WebKitWebView* view) {
    WebKitWebsiteDataManager* data = webkit_web_context_get_website_data_manager(webkit_web_view_get_context(view));
    // A request to the storage service is answered after the writes it
    // received before it (storage_flush.h).
    webkit_website_data_manager_fetch(
        data, WEBKIT_WEBSITE_DATA_LOCAL_STORAGE, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer) {
            GList* found =
                webkit_website_data_manager_fetch_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, nullptr);
            g_list_free_full(found, reinterpret_cast<GDestroyNotify>(webkit_website_data_unref));
            end_children_named(kNetworkProcessName);
            give_back_file_pages();
        },
        nullptr);
}

}  // namespace strikeloom::app
