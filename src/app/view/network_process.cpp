#include "app/view/network_process.h"

#include "app/view/cold_pages.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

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

// Ends this program's children of that name; their process ids.
std::vector<pid_t> end_children_named(const std::string& name) {
    std::vector<pid_t> ended;
    const std::unique_ptr<DIR, int (*)(DIR*)> proc(opendir("/proc"), closedir);
    if (!proc) return ended;
    const pid_t self = getpid();
    while (const dirent* entry = readdir(proc.get())) {
        const std::string pid = entry->d_name;
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
        if (!child_named(pid, self, name)) continue;
        g_debug("ending the network process %s while the page rests", pid.c_str());
        const auto id = static_cast<pid_t>(std::stol(pid));
        if (kill(id, SIGTERM) == 0) ended.push_back(id);
    }
    return ended;
}

// Whether a process still maps its memory: alive, and not yet a zombie.
bool still_mapped(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) return false;
    const auto close = text.rfind(')');
    char state = 0;
    return close != std::string::npos && std::sscanf(text.c_str() + close + 1, " %c", &state) == 1 && state != 'Z';
}

// The library pages this process shares with a child stay the child's too
// until it has gone (the kernel leaves shared pages where they are): the
// kernel is told they are cold once the ended children have let go, looked
// at every 50 ms for at most 5 s.
struct PageOutWait {
    std::vector<pid_t> children;
    int looks_left = 100;
};

gboolean page_out_when_gone(gpointer data) {
    auto* wait = static_cast<PageOutWait*>(data);
    const bool mapped = std::any_of(wait->children.begin(), wait->children.end(), still_mapped);
    if (mapped && --wait->looks_left > 0) return G_SOURCE_CONTINUE;
    give_back_file_pages();
    return G_SOURCE_REMOVE;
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
            auto* wait = new PageOutWait{end_children_named(kNetworkProcessName)};
            g_timeout_add_full(G_PRIORITY_DEFAULT, 50, page_out_when_gone, wait,
                               [](gpointer w) { delete static_cast<PageOutWait*>(w); });
        },
        nullptr);
}

}  // namespace strikeloom::app
