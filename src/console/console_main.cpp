// strikeloom-console: the engine without a window, driven line by line from
// standard input. See console.h for the protocol.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/exit_signals.h"
#include "engine/engine.h"
#include "engine/messages.h"
#include "hotkey/hotkey_watcher.h"
#include "platform/backends.h"
#include "platform/lock/lock_watch.h"

namespace {

void usage(std::FILE* to) {
    std::string names;
    for (std::string_view n : strikeloom::backend_names()) {
        if (!names.empty()) names += '|';
        names += n;
    }
    std::fprintf(to,
                 "usage: strikeloom-console [--backend %s] [--version]\n"
                 "Reads one command per line, {\"cmd\": NAME, \"args\": {...}}, and answers each\n"
                 "with the status as JSON (get_platform: what the platform offers) or \"error: \"\n"
                 "and the reason. A line holds at most 16 MiB; a longer one is answered with an\n"
                 "error. --backend null is a dry run; see strikeloom-console(1).\n",
                 names.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    std::string backend;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--backend" && i + 1 < argc) {
            backend = argv[++i];
        } else if (arg.starts_with("--backend=")) {
            backend = std::string(arg.substr(10));
        } else if (arg == "--version") {
            std::printf("strikeloom-console %s\n", STRIKELOOM_VERSION);
            return 0;
        } else if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        } else {
            usage(stderr);
            return 2;
        }
    }

    // Before any thread starts, so that they all inherit it: see
    // exit_signals.h.
    strikeloom::hold_exit_signals();
    // A write to a closed pipe fails instead of ending the process at once,
    // maybe during a press: the display's socket when the server has gone
    // (its connection ends the console, see the x11 backend), standard
    // output when its reader has gone (the console ends as at the end of
    // its input).
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif

    strikeloom::BackendChoice choice = strikeloom::open_backend(backend);
    if (!choice.platform) {
        std::fprintf(stderr, "strikeloom-console: backend %s cannot run: %s\n",
                     choice.name.empty() ? backend.c_str() : choice.name.c_str(), choice.error.c_str());
        return 2;
    }
    if (const strikeloom::InputFacts facts = choice.platform->input().facts();
        facts.reach == strikeloom::Reach::Nowhere && !facts.dry_run) {
        std::fprintf(stderr,
                     "strikeloom-console: using the %s backend: no input can reach this desktop (%s); runs are "
                     "refused (--backend null runs them without input)\n",
                     choice.name.c_str(), facts.why_nowhere.c_str());
    } else {
        std::fprintf(stderr, "strikeloom-console: using the %s backend\n", choice.name.c_str());
    }

    auto engine = strikeloom::Engine::create(choice.platform);
    if (!strikeloom::HotkeyWatcher::launch(engine)) {
        std::fprintf(stderr, "strikeloom-console: the hotkey watcher thread could not be started\n");
        return 1;
    }
    // While the screen is locked runs stop and the hotkey does nothing.
    std::unique_ptr<strikeloom::lock::LockWatch> lock;
    if (const auto sources = strikeloom::lock::lock_sources(*choice.platform)) {
        lock = strikeloom::lock::LockWatch::start(*sources, [engine](strikeloom::lock::SessionHold hold) {
            std::optional<std::string> reason = strikeloom::messages::held_by(hold);
            std::fprintf(stderr, "strikeloom-console: %s\n",
                         reason ? (*reason + "; runs stay stopped and the hotkey does nothing").c_str()
                                : "the session is back: runs and the hotkey work again");
            engine->hold(std::move(reason));
        });
    }
    if (!strikeloom::end_on_exit_signals([platform = choice.platform] { platform->release_held_input(); })) {
        std::fprintf(stderr, "strikeloom-console: the signal watcher thread could not be started\n");
        return 1;
    }
    std::ios::sync_with_stdio(false);
    strikeloom::run_console(engine, std::cin, std::cout);
    // The hotkey watcher's thread never ends, and may still be inside the
    // display library: leave without running the libraries' finalisers
    // under it (a return from main crashed now and then, as the watcher was
    // still opening its connection).
    std::cout.flush();
    std::fflush(nullptr);
    std::_Exit(0);
}
