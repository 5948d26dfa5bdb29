// WebKit's inspector server, which WEBKIT_INSPECTOR_HTTP_SERVER or
// WEBKIT_INSPECTOR_SERVER in the environment would open on a TCP port that
// every local user can reach (and through it drive the page's bridge), is
// opened only when the user asks for it with --inspector, and then with a
// warning.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include "app/support/shell_fixture.h"

namespace strikeloom::testing {
namespace {

// A loopback port that nothing listens on now.
int free_port() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(s, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(s);
        return -1;
    }
    close(s);
    return ntohs(address.sin_port);
}

bool listening(int port) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool connected = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(s);
    return connected;
}

TEST_F(ShellTest, InspectorServerOpensOnlyWhenAskedFor) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        bool opens;
    };
    const Case cases[] = {
        {"without --inspector", {}, false},
        {"with --inspector", {"--inspector"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int http_port = free_port();
        const int port = free_port();
        ASSERT_GT(http_port, 0);
        ASSERT_GT(port, 0);
        Env with = env;
        with["G_MESSAGES_DEBUG"] = "strikeloom";
        with["WEBKIT_INSPECTOR_HTTP_SERVER"] = "127.0.0.1:" + std::to_string(http_port);
        with["WEBKIT_INSPECTOR_SERVER"] = "127.0.0.1:" + std::to_string(port);
        auto program = start_program(with, c.args);
        ASSERT_TRUE(program->next_line([](const std::string& l) {
            return l.find("the page has its first status") != std::string::npos;
        })) << program->error_output();
        if (c.opens) {
            // WebKit opens the HTTP server (the one a browser reaches) as
            // the web view comes up.
            EXPECT_TRUE(x.eventually([&] { return listening(http_port); })) << "no inspector server";
            EXPECT_NE(program->error_output().find("every local user can reach it"), std::string::npos)
                << program->error_output();
        } else {
            EXPECT_FALSE(listening(http_port)) << "an inspector server listens on " << http_port;
            EXPECT_FALSE(listening(port)) << "an inspector server listens on " << port;
        }
        program->signal(SIGTERM);
        ASSERT_EQ(program->wait(), 0) << program->error_output();
        ASSERT_TRUE(program->wait_for_group());
    }
}

}  // namespace
}  // namespace strikeloom::testing
