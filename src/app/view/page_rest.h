// While the window is minimised or hidden the page rests: some seconds after
// the window goes, its web process is ended (most of what the program costs
// in memory: the page's document, its scripts' heap and WebKit's caches), and
// it is made again as the window comes back. Before it ends, the page hands
// over a snapshot of what it shows that storage does not keep (the open tab,
// the boxes as typed: web/src/app/resume.ts), and the saves it posted are
// written; the page loaded again gets the snapshot before its scripts run,
// and asks the engine for its status, so the deck shows a run that started
// or ended meanwhile. Nothing rests while the page waits for a reply (a
// point pick, the window's keep-above state) or captures a key: the page
// then says it is busy, and the rest is tried again a little later.
//
// The engine, the hotkey, the panel icon and the session bus's actions go on
// as before: none of them needs the page.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

namespace strikeloom::app {

class PageRest {
public:
    struct Hooks {
        // Whether the page waits for a reply of the program's.
        std::function<bool()> waiting;
        // Writes the saves the page has posted, before its process ends.
        std::function<void()> keep_saves;
        // Ends the page's web process.
        std::function<void()> end;
        // Loads the page (again), as at the start.
        std::function<void()> load;
    };

    // How long the window stays minimised or hidden before the page rests.
    static constexpr guint kRestAfterMs = 5'000;

    PageRest(GtkWindow* window, WebKitWebView* view, Hooks hooks, guint rest_after_ms = kRestAfterMs);
    ~PageRest();
    PageRest(const PageRest&) = delete;
    PageRest& operator=(const PageRest&) = delete;

    // The page's process has been ended and is not yet made again.
    bool resting() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The script that hands the page its snapshot as it loads, or nothing when
// `snapshot` is not a JSON text.
std::string resume_script(const std::string& snapshot);

}  // namespace strikeloom::app
