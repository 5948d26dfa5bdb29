// The page's storage channel end to end, through the real web view: what a
// load answers before and after saves, what a save answers, the settings
// file it writes, and the messages it refuses. Also the engine's bound on a
// configuration member's nesting, which the page keeps stored records to.
#include <filesystem>
#include <string>

#include "app/support/files.h"
#include "app/support/shell_fixture.h"

namespace strikeloom::testing {
namespace {

std::string storage(const std::string& message) {
    return "return await outcome(window.webkit.messageHandlers.strikeloomStorage.postMessage(" + message + "));";
}

class SettingsChannelTest : public ShellTest {
protected:
    Json post(ChildProcess& shell, const std::string& message) {
        const Json answer = run_in_page(shell, storage(message));
        EXPECT_TRUE(answer.value("ok", false)) << answer.dump();
        return answer.value("value", Json::object());
    }
    std::filesystem::path settings_file() const { return home.path() / "data" / "strikeloom" / "settings.json"; }
};

TEST_F(SettingsChannelTest, LoadsNothingAtFirstThenWhatWasSavedAlsoAfterAReloadAndARestart) {
    {
        auto shell = start_shell("main.html");
        next_report(*shell, "ready");
        EXPECT_EQ(post(*shell, "{op: 'load'}"), (Json{{"ok", true}, {"value", "null"}}));

        // Saves answer once the records are on the disk.
        EXPECT_EQ(post(*shell, "{op: 'save', key: 'strikeloom.cfg', value: '{\"rateMode\":\"delay\"}'}"),
                  (Json{{"ok", true}, {"value", true}}));
        const Json both = run_in_page(*shell,
                                      "const s = window.webkit.messageHandlers.strikeloomStorage;"
                                      "return await Promise.all([s.postMessage({op: 'save', key: 'strikeloom.ui', "
                                      "value: '{\"theme\":\"light\"}'}), s.postMessage({op: 'save', key: "
                                      "'strikeloom.presets', value: '[]'})]);");
        EXPECT_EQ(both["value"], Json::array({true, true})) << both.dump();
        const Json file = Json::parse(contents_of(settings_file()), nullptr, false);
        EXPECT_EQ(file, (Json{{"strikeloom.cfg", R"({"rateMode":"delay"})"},
                              {"strikeloom.ui", R"({"theme":"light"})"},
                              {"strikeloom.presets", "[]"}}));

        // A reloaded page finds what it saved.
        shell->write_line("0\tlocation.reload()");
        next_report(*shell, "ready");
        const Json loaded = post(*shell, "{op: 'load'}");
        EXPECT_EQ(Json::parse(loaded.value("value", "")), (Json{{"strikeloom.cfg", R"({"rateMode":"delay"})"},
                                                                {"strikeloom.ui", R"({"theme":"light"})"},
                                                                {"strikeloom.presets", "[]"}}));

        // A save just before the window closes is written all the same.
        shell->write_line(
            "0\tconst s = window.webkit.messageHandlers; s.strikeloomStorage.postMessage({op: 'save', key: "
            "'strikeloom.presets', value: '[{\"name\":\"Last\"}]'}); s.strikeloomWindow.postMessage({op: 'close'});");
        ASSERT_EQ(shell->wait(), 0) << shell->error_output();
    }
    auto again = start_shell("main.html");
    next_report(*again, "ready");
    const Json loaded = post(*again, "{op: 'load'}");
    EXPECT_EQ(Json::parse(loaded.value("value", "")).value("strikeloom.presets", ""), R"([{"name":"Last"}])");
}

TEST_F(SettingsChannelTest, RefusesWhatIsNotALoadOrASaveOfOneOfThePagesRecords) {
    auto shell = start_shell("main.html");
    next_report(*shell, "ready");
    const struct Case {
        const char* message;
        const char* error;
    } cases[] = {
        {"{op: 'drop'}", "a storage operation is {op: 'load'} or {op: 'save', key, value}"},
        {"'load'", "a storage operation is {op: 'load'} or {op: 'save', key, value}"},
        {"{op: 'save', key: 'strikeloom.other', value: '{}'}", R"(save: there is no record "strikeloom.other")"},
        {"{op: 'save', key: 'strikeloom.cfg\\u0000x', value: '{}'}",
         R"(save: there is no record "strikeloom.cfg\u0000x")"},
        {"{op: 'save', key: 5, value: '{}'}", "save: \"key\" must be a storage key"},
        {"{op: 'save', key: 'strikeloom.cfg', value: {rate: 5}}", "save: \"value\" must be a text"},
        {"{op: 'save', key: 'strikeloom.cfg'}", "save: \"value\" must be a text"},
        {"{op: 'save', key: 'strikeloom.cfg', value: 'x'.repeat(17 * 1024 * 1024)}",
         "save: the settings would take more than 16 MiB"},
    };
    for (const Case& c : cases) {
        const Json answer = post(*shell, c.message);
        EXPECT_EQ(answer.value("ok", true), false) << c.message;
        EXPECT_EQ(answer.value("error", "").rfind(c.error, 0), 0u) << c.message << " -> " << answer.dump();
    }
    EXPECT_FALSE(std::filesystem::exists(settings_file()));
    EXPECT_EQ(post(*shell, "{op: 'load'}").value("value", ""), "null");
}

// A write that fails (here a folder stands where the temporary file goes)
// is answered with its reason; the records stay with the program, which
// tries again as it closes.
TEST_F(SettingsChannelTest, ASaveThatFailedSaysWhyAndIsTriedAgainAtTheEnd) {
    const std::filesystem::path blocker = settings_file().string() + ".tmp";
    {
        auto shell = start_shell("main.html");
        next_report(*shell, "ready");
        std::filesystem::create_directories(blocker);
        const Json failed = post(*shell, "{op: 'save', key: 'strikeloom.cfg', value: '{\"v\":1}'}");
        EXPECT_EQ(failed.value("ok", true), false);
        EXPECT_EQ(failed.value("error", ""), settings_file().string() + " could not be written (Is a directory)");
        EXPECT_NE(shell->error_output().find("the settings could not be saved: "), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(settings_file()));
        // Loaded again (a page loaded anew), the record is the one last set.
        EXPECT_EQ(post(*shell, "{op: 'load'}").value("value", ""), R"({"strikeloom.cfg":"{\"v\":1}"})");

        std::filesystem::remove(blocker);
        shell->write_line("0\twindow.webkit.messageHandlers.strikeloomWindow.postMessage({op: 'close'})");
        ASSERT_EQ(shell->wait(), 0) << shell->error_output();
    }
    const Json file = Json::parse(contents_of(settings_file()), nullptr, false);
    EXPECT_EQ(file, (Json{{"strikeloom.cfg", R"({"v":1})"}}));
}

// The page leaves out a stored member nested deeper than 61 levels: the
// configuration sits three levels down in set_config's message
// ({cmd, args: {config: {...}}}), and the engine takes messages nested at
// most 64 levels deep.
TEST_F(SettingsChannelTest, TheEngineTakesAConfigurationMemberNested61LevelsDeepAndNoDeeper) {
    auto shell = start_shell("main.html");
    next_report(*shell, "ready");
    const auto set_config_with_member_nested = [&](int levels) {
        const std::string body =
            "let v = 1; for (let i = 0; i < " + std::to_string(levels) +
            "; ++i) v = i % 2 ? {inner: v} : [v];"
            "const config = {rate: 5, unit: 's', button: 'left', clickType: 'single', mode: 'toggle', inputType: "
            "'mouse', keyVk: 0, hotkeyVk: 117, clickLimit: 0, timeLimit: 0, future: v};"
            "return await outcome(window.webkit.messageHandlers.strikeloom.postMessage({cmd: 'set_config', args: "
            "{config}}));";
        return run_in_page(*shell, body).value("value", Json::object());
    };
    EXPECT_EQ(set_config_with_member_nested(61).value("ok", false), true);
    const Json deeper = set_config_with_member_nested(62);
    EXPECT_EQ(deeper.value("ok", true), false);
    EXPECT_NE(deeper.value("error", "").find("nested more than 64 levels deep"), std::string::npos) << deeper.dump();
}

}  // namespace
}  // namespace strikeloom::testing
