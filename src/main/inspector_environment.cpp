// WebKit's inspector variables, settled before anything else starts
// (command_line.h); the Windows window has no such server.
#include <cstdlib>

#include "main/command_line.h"

namespace strikeloom::app {

void settle_inspector_environment(bool keep, std::FILE* err) {
    for (const char* name : kInspectorVariables) {
        const char* value = std::getenv(name);
        if (!value) continue;
        if (!keep) {
            unsetenv(name);
            continue;
        }
        std::fprintf(err,
                     "strikeloom: WebKit's inspector serves the page at %s (%s): every local user can reach it "
                     "there and start and stop clicking\n",
                     value, name);
    }
}

}  // namespace strikeloom::app
