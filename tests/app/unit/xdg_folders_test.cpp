// Relative paths in the XDG base-directory variables are ignored, as if
// the variables were not set.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>
#include <optional>
#include <string>

#include "app/shell/xdg_folders.h"

namespace {

using strikeloom::app::ignore_relative_xdg_folders;

// Changes the real environment of the test process, runs ignore_relative_xdg_folders on it and
// reads the variables back. The fixture saves the variables listed here before each test and
// restores them after it, so a test may set or unset them freely. A variable that a test changes
// but that is absent from this list would leak into later tests.
constexpr const char* kNames[] = {"XDG_DATA_HOME",   "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME",
                                  "XDG_RUNTIME_DIR", "XDG_DATA_DIRS",   "XDG_CONFIG_DIRS"};

// Keeps unset apart from set but empty. The value is copied because a later setenv or unsetenv may
// invalidate the pointer from getenv.
std::optional<std::string> variable(const char* name) {
    const char* value = getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// The test's own values, and the process's back afterwards.
class XdgFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kNames) saved[name] = variable(name);
    }
    void TearDown() override {
        for (const auto& [name, value] : saved) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                // A variable that was absent must be removed again; setting it to an empty string
                // would leave it present.
                unsetenv(name.c_str());
            }
        }
    }
    std::map<std::string, std::optional<std::string>> saved;
};

TEST_F(XdgFoldersTest, RelativePathsAreDroppedAndAbsoluteOnesKept) {
    // Each pair holds the value set and the value expected. Lists are filtered entry by entry: of
    // four entries, "share" and "./x" go and the two absolute ones keep their order. An empty
    // value counts as unset.
    const std::map<std::string, std::pair<std::optional<std::string>, std::optional<std::string>>> cases = {
        {"XDG_DATA_HOME", {"data", std::nullopt}},
        {"XDG_CONFIG_HOME", {"./config", std::nullopt}},
        {"XDG_STATE_HOME", {"/home/u/.local/state", "/home/u/.local/state"}},
        {"XDG_CACHE_HOME", {"", std::nullopt}},
        {"XDG_RUNTIME_DIR", {"../run", std::nullopt}},
        {"XDG_DATA_DIRS", {"share:/usr/local/share:./x:/usr/share", "/usr/local/share:/usr/share"}},
        {"XDG_CONFIG_DIRS", {"etc/xdg", std::nullopt}},
    };
    for (const auto& [name, values] : cases) setenv(name.c_str(), values.first->c_str(), 1);
    ignore_relative_xdg_folders();
    for (const auto& [name, values] : cases) EXPECT_EQ(variable(name.c_str()), values.second) << name;
}

// Guards against variables being created, for instance as empty strings, where there were none.
TEST_F(XdgFoldersTest, UnsetVariablesStayUnset) {
    for (const char* name : kNames) unsetenv(name);
    ignore_relative_xdg_folders();
    for (const char* name : kNames) EXPECT_FALSE(variable(name)) << name;
}

}  // namespace
