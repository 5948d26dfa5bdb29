// The channels and the window operations the page uses (web/src/bridgeLists.json,
// written from web/src/bridge.ts) against the shell's: the same names in the
// same order, and each operation read as that operation.
#include <gtest/gtest.h>

#include <jsc/jsc.h>

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/bridge/channel_names.h"
#include "app/bridge/message_decoding.h"
#include "app/shell/glib_ptr.h"

namespace {

using namespace strikeloom::app;

// One list of web/src/bridgeLists.json; empty (and a failure) when it has none.
std::vector<std::string> page_list(const char* name) {
    std::ifstream file(STRIKELOOM_PAGE_LISTS);
    EXPECT_TRUE(file) << STRIKELOOM_PAGE_LISTS;
    const nlohmann::json lists = nlohmann::json::parse(file, nullptr, false);
    EXPECT_TRUE(lists.is_object() && lists.contains(name)) << STRIKELOOM_PAGE_LISTS << " has no " << name;
    return lists.is_object() ? lists.value(name, std::vector<std::string>{}) : std::vector<std::string>{};
}

TEST(PageLists, TheChannelsAreTheShellsInTheSameOrder) {
    const std::vector<std::string> shell = {kCommandChannel, kWindowChannel, kStorageChannel};
    EXPECT_EQ(shell, page_list("channels"));
}

TEST(PageLists, TheWindowOperationsAreTheShellsInTheSameOrder) {
    const std::vector<std::string> page = page_list("windowOps");
    std::vector<std::string> shell;
    for (const std::string_view name : window_op_names()) shell.emplace_back(name);
    EXPECT_EQ(shell, page);

    // Each is read as the operation at its place (with every member one of
    // them needs).
    const GObjectPtr<JSCContext> context = adopt(jsc_context_new());
    for (std::size_t i = 0; i < page.size(); ++i) {
        const std::string code = "({op: '" + page[i] + "', width: 10, height: 10, value: true})";
        const GObjectPtr<JSCValue> message =
            adopt(jsc_context_evaluate(context.get(), code.c_str(), static_cast<gssize>(code.size())));
        const Decoded<WindowRequest> decoded = decode_window_message(message.get());
        ASSERT_TRUE(decoded.message) << page[i] << ": " << decoded.error;
        EXPECT_EQ(static_cast<std::size_t>(decoded.message->op), i) << page[i];
    }
}

}  // namespace
