// strikeloom-console.exe as a process under Wine: its answers, and what a
// run holds down let go of when the console is ended by Ctrl+Break, Ctrl+C
// or the end of the session. The listener window (of this test) takes the
// run's clicks.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>

#include "support/listener_window.h"

namespace strikeloom::testing {
namespace {

constexpr std::uint32_t kScanQ = 0x10;

// A console started with pipes for its standard input and output.
class ConsoleProcess {
public:
    explicit ConsoleProcess(const std::wstring& args, DWORD flags = 0) {
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE in_read = nullptr;
        HANDLE out_write = nullptr;
        CreatePipe(&in_read, &in_write_, &inherit, 0);
        CreatePipe(&out_read_, &out_write, &inherit, 0);
        SetHandleInformation(in_write_, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(out_read_, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW si{};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdInput = in_read;
        si.hStdOutput = out_write;
        si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        std::wstring line = L"\"" STRIKELOOM_CONSOLE L"\" " + args;
        started_ = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, flags, nullptr, nullptr, &si, &pi_) !=
                   0;
        CloseHandle(in_read);
        CloseHandle(out_write);
    }
    ~ConsoleProcess() {
        if (started_) {
            if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(pi_.hProcess, 1);
            CloseHandle(pi_.hThread);
            CloseHandle(pi_.hProcess);
        }
        if (in_write_ != nullptr) CloseHandle(in_write_);
        CloseHandle(out_read_);
    }
    ConsoleProcess(const ConsoleProcess&) = delete;
    ConsoleProcess& operator=(const ConsoleProcess&) = delete;

    bool started() const { return started_; }
    DWORD id() const { return pi_.dwProcessId; }

    void write(const std::string& text) {
        DWORD written = 0;
        WriteFile(in_write_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
    void close_input() {
        CloseHandle(in_write_);
        in_write_ = nullptr;
    }
    // One answer line, without its line end; empty at the end of the output.
    // A console that says nothing for `limit_ms` has hung: it is ended, and
    // the test fails here rather than by the runner's timeout.
    std::string read_line(DWORD limit_ms = 60000) {
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
        for (;;) {
            DWORD ready = 0;
            if (PeekNamedPipe(out_read_, nullptr, 0, nullptr, &ready, nullptr) == 0) return line;  // the end
            if (ready == 0) {
                if (std::chrono::steady_clock::now() > deadline) {
                    ADD_FAILURE() << "the console said nothing for " << limit_ms << " ms; ending it";
                    TerminateProcess(pi_.hProcess, 1);
                    return line;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            char c = 0;
            DWORD got = 0;
            if (ReadFile(out_read_, &c, 1, &got, nullptr) == 0 || got != 1) return line;
            if (c == '\n') return line;
            if (c != '\r') line += c;
        }
    }
    // The exit code once the process has ended, within `limit_ms`.
    std::optional<DWORD> exit_code(DWORD limit_ms = 20000) {
        if (WaitForSingleObject(pi_.hProcess, limit_ms) != WAIT_OBJECT_0) return std::nullopt;
        DWORD code = 0;
        GetExitCodeProcess(pi_.hProcess, &code);
        return code;
    }

private:
    bool started_ = false;
    PROCESS_INFORMATION pi_{};
    HANDLE in_write_ = nullptr;
    HANDLE out_read_ = nullptr;
};

TEST(WindowsConsole, AnswersLineByLine) {
    ConsoleProcess console(L"--backend null");
    ASSERT_TRUE(console.started());
    console.write("{\"cmd\":\"get_status\"}\r\n\r\n{\"cmd\":\"nope\"}\n{\"cmd\":\"toggle\"}\n{\"cmd\":\"toggle\"}\n");
    console.close_input();
    EXPECT_EQ(console.read_line(), R"({"running":false,"count":0,"elapsed":0.0,"actualCps":0.0,"targetCps":9.8,)"
                                   R"("intervalMs":102.0408163265306,"message":"Ready"})");
    EXPECT_EQ(console.read_line().rfind("error: ", 0), 0u);
    EXPECT_EQ(console.read_line().rfind(R"({"running":true,)", 0), 0u);
    const std::string stopped = console.read_line();
    EXPECT_NE(stopped.find(R"("message":"Stopped"})"), std::string::npos) << stopped;
    EXPECT_EQ(console.read_line(), "");
    EXPECT_EQ(console.exit_code(), std::optional<DWORD>(0));
}

TEST(WindowsConsole, ReportsTheWindowsBackend) {
    ConsoleProcess console(L"");
    ASSERT_TRUE(console.started());
    console.write("{\"cmd\":\"get_platform\"}\n");
    console.close_input();
    const std::string report = console.read_line();
    EXPECT_NE(report.find(R"("backend":"windows")"), std::string::npos) << report;
    EXPECT_EQ(console.exit_code(), std::optional<DWORD>(0));
}

// A run that holds the key Q down 54 s of every minute, started over
// the console's input, until the button is down: a release within the
// test's limit of 20 s comes from the way out.
class HeldAtExit : public ::testing::Test {
protected:
    void SetUp() override {
        SetCursorPos(300, 250);
        ASSERT_TRUE(listener.focus());
        listener.clear();
    }
    void start_holding(ConsoleProcess& console) {
        ASSERT_TRUE(console.started());
        console.write(R"({"cmd":"set_config","args":{"config":{"rate":1,"unit":"m","rateMode":"rate","delayMs":100,)"
                      R"("button":"left","clickType":"single","mode":"toggle","inputType":"keyboard","keyVk":81,)"
                      R"("hotkeyVk":0,"hotkeyCtrl":false,"hotkeyShift":false,"hotkeyAlt":false,"clickLimit":0,)"
                      R"("timeLimit":0,"dutyCycle":90,"variation":0,"cpsOffset":0,"cpsOffsetEnabled":false,)"
                      R"("keyUpper":false,"failsafeCorner":false,"failsafeEdge":false}}})"
                      "\n{\"cmd\":\"start\"}\n");
        const std::string configured = console.read_line();
        ASSERT_EQ(configured.rfind('{', 0), 0u) << configured;
        console.read_line();
        ASSERT_TRUE(listener.wait_until([](const ListenerWindow::Counts& n) { return n.key_downs.contains(kScanQ); }));
    }
    void expect_released() {
        EXPECT_TRUE(listener.wait_until([](const ListenerWindow::Counts& n) { return n.key_ups.contains(kScanQ); }));
    }

    ListenerWindow listener;
};

// Delivers a console event as Windows itself does: a thread started in the
// process at kernelbase's CtrlRoutine with the event, which runs the
// process's control handlers. (Wine's GenerateConsoleCtrlEvent does not
// reach a process of another console.)
void send_console_event(DWORD pid, DWORD event) {
    using Routine = LPTHREAD_START_ROUTINE;
    const auto routine = reinterpret_cast<Routine>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernelbase.dll"), "CtrlRoutine")));
    ASSERT_NE(routine, nullptr);
    HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, pid);
    ASSERT_NE(process, nullptr);
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the event is the thread's argument
    void* const argument = reinterpret_cast<void*>(std::uintptr_t{event});
    HANDLE thread = CreateRemoteThread(process, nullptr, 0, routine, argument, 0, nullptr);
    EXPECT_NE(thread, nullptr) << GetLastError();
    if (thread != nullptr) CloseHandle(thread);
    CloseHandle(process);
}

TEST_F(HeldAtExit, CtrlBreakReleasesTheKey) {
    ConsoleProcess console(L"");
    start_holding(console);
    send_console_event(console.id(), CTRL_BREAK_EVENT);
    EXPECT_EQ(console.exit_code(), std::optional<DWORD>(0xC000013A));
    expect_released();
}

TEST_F(HeldAtExit, CtrlCReleasesTheKey) {
    ConsoleProcess console(L"");
    start_holding(console);
    send_console_event(console.id(), CTRL_C_EVENT);
    EXPECT_EQ(console.exit_code(), std::optional<DWORD>(0xC000013A));
    expect_released();
}

TEST_F(HeldAtExit, TheConsoleWindowClosedReleasesTheKey) {
    ConsoleProcess console(L"");
    start_holding(console);
    send_console_event(console.id(), CTRL_CLOSE_EVENT);
    EXPECT_EQ(console.exit_code(), std::optional<DWORD>(0xC000013A));
    expect_released();
}

// What Windows sends the top-level windows of a session that ends.
TEST_F(HeldAtExit, TheSessionsEndReleasesTheKey) {
    ConsoleProcess console(L"");
    start_holding(console);
    HWND window = nullptr;
    ASSERT_TRUE(listener.wait_until([&](const ListenerWindow::Counts&) {
        for (HWND w = FindWindowExW(nullptr, nullptr, L"StrikeloomConsoleSession", nullptr); w != nullptr;
             w = FindWindowExW(nullptr, w, L"StrikeloomConsoleSession", nullptr)) {
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            if (pid == console.id()) window = w;
        }
        return window != nullptr;
    }));
    DWORD_PTR may_end = 0;
    EXPECT_NE(SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, 20000, &may_end), 0)
        << "the console's window did not answer within 20 s";
    EXPECT_NE(may_end, 0u);
    SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL, 5000, nullptr);
    EXPECT_EQ(console.exit_code(), std::optional<DWORD>(0));
    expect_released();
}

}  // namespace
}  // namespace strikeloom::testing
