// Only the program's own page may use its channels: a page of another
// origin is refused by the channels themselves, and the view does not go to
// another origin in the first place; web links the user follows open in the
// desktop's browser.
#include <fstream>
#include <iterator>

#include "app/support/shell_fixture.h"

namespace strikeloom::testing {
namespace {

TEST_F(ShellTest, PageOfAnotherOriginCannotUseTheChannels) {
    // The test shell lets the view go to the other origin, as if the guard
    // had failed; the channels must still refuse it.
    auto shell = start_shell("main.html", {"--allow-foreign"});
    next_report(*shell, "ready");
    const XWindow window = main_window();
    const Geometry before = x.geometry(window);

    run_in_page(*shell, "location.href = 'strikeloom-test://other/foreign.html'; return true;");
    const Json foreign = next_report(*shell, "foreign");
    ASSERT_EQ(foreign["results"].value("origin", ""), "strikeloom-test://other") << foreign.dump();
    for (const char* attempt : {"getStatus", "start", "setSize", "minimize"}) {
        const Json& result = foreign["results"][attempt];
        EXPECT_FALSE(result.value("ok", true)) << attempt << ": " << result.dump();
        EXPECT_NE(result.value("error", "").find("refused: only Strikeloom's own page may use"), std::string::npos)
            << attempt << ": " << result.dump();
    }

    // Back on the program's own page: the engine did not start, the window
    // kept its size and was not minimised.
    const Json status = next_report(*shell, "status");
    EXPECT_NE(status.value("text", "").find(R"({"running":false,)"), std::string::npos) << status.dump();
    EXPECT_EQ(x.geometry(window), before);
    EXPECT_FALSE(x.has_state(window, "_NET_WM_STATE_HIDDEN"));
}

TEST_F(ShellTest, NavigationToAnotherOriginIsRefused) {
    auto shell = start_shell("main.html");
    next_report(*shell, "ready");
    struct Case {
        const char* script;
        const char* logged;  // nullptr: WebKit itself refuses, before the guard is asked
    };
    const Case cases[] = {
        {"location.href = 'strikeloom-test://other/foreign.html?top';",
         "refused navigation to strikeloom-test://other/foreign.html?top"},
        {"const f = document.createElement('iframe'); f.src = 'strikeloom-test://other/foreign.html?frame';"
         "document.body.append(f);",
         "refused navigation to strikeloom-test://other/foreign.html?frame"},
        {"window.open('strikeloom-test://other/foreign.html?window');", nullptr},
        {"location.href = 'data:text/html,<p>data</p>';", "refused navigation to data:text/html"},
        {"location.href = 'file:///etc/hostname';", nullptr},
        // A script, not the user, following a web link: not even the browser.
        {"location.href = 'https://example.com/scripted';", "refused navigation to https://example.com/scripted"},
    };
    for (const Case& c : cases) {
        run_in_page(*shell, std::string(c.script) + " return true;");
        if (c.logged) {
            EXPECT_TRUE(x.eventually([&] { return shell->error_output().find(c.logged) != std::string::npos; }))
                << c.script << "\nstderr: " << shell->error_output();
        }
        const Json where = run_in_page(*shell, "return location.href;");
        EXPECT_EQ(where.value("value", ""), "strikeloom://app/main.html") << c.script;
    }
    // The refusals are in; a foreign page that had been let through would
    // have reported by now, and no second window exists.
    for (const std::string& line : shell->lines()) {
        EXPECT_EQ(line.find("\"foreign\""), std::string::npos) << "a foreign page ran: " << line;
    }
    EXPECT_FALSE(x.find_window("foreign", std::chrono::milliseconds(200)));
}

TEST_F(ShellTest, FollowedWebLinksGoToTheBrowser) {
    // The desktop's default handler for https: a script that notes the
    // address it was given.
    const auto opened = home.path() / "opened.txt";
    const auto opener = home.path() / "opener.sh";
    {
        std::ofstream script(opener);
        script << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened.string() << "'\n";
    }
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    std::filesystem::create_directories(home.path() / "data" / "applications");
    {
        std::ofstream desktop(home.path() / "data" / "applications" / "test-browser.desktop");
        desktop << "[Desktop Entry]\nType=Application\nName=Test browser\nExec=" << opener.string()
                << " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n";
        std::ofstream defaults(home.path() / "config" / "mimeapps.list");
        defaults << "[Default Applications]\nx-scheme-handler/https=test-browser.desktop\n"
                 << "x-scheme-handler/http=test-browser.desktop\n";
    }
    auto shell = start_shell("main.html");
    next_report(*shell, "ready");
    const Geometry g = x.geometry(main_window());
    const auto read_opened = [&] {
        std::ifstream in(opened);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };

    x.xdotool({"mousemove", std::to_string(g.x + 30), std::to_string(g.y + 108), "click", "1"});
    EXPECT_TRUE(x.eventually([&] { return read_opened() == "https://example.com/strikeloom-link?x=1\n"; }))
        << read_opened() << "\nstderr: " << shell->error_output();

    x.xdotool({"mousemove", std::to_string(g.x + 30), std::to_string(g.y + 148), "click", "1"});
    EXPECT_TRUE(x.eventually([&] {
        return shell->error_output().find("refused navigation to ftp://example.com/file") != std::string::npos;
    })) << shell->error_output();
    EXPECT_EQ(read_opened(), "https://example.com/strikeloom-link?x=1\n");
    EXPECT_EQ(run_in_page(*shell, "return location.href;").value("value", ""), "strikeloom://app/main.html");
}

}  // namespace
}  // namespace strikeloom::testing
