// strikeloom.exe, the window program on Windows, under Wine on a private X
// server, with a test double of WebView2 (fake_webview2.cpp) beside it in
// place of WebView2's loader: the real WebView2 runtime does not run here.
// What is tested is the program's own part: its window (frame, edges,
// minimum size, keep-above, minimise, close), the page's messages and their
// answers, the refusals (other senders, navigation, new windows), one
// instance with a second start's actions, the window's place between runs,
// held input let go on close, and WebView2's own loader found only beside
// the program (with it, no runtime is found under Wine, which the program
// says). The double shows nothing of the page itself, of WebView2's own
// windows and processes, or of real Windows' window manager and timing.
#include <shlobj.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "screen_capture.h"

namespace strikeloom::testing {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

constexpr const wchar_t* kWindowClass = L"StrikeloomWindow";
constexpr const wchar_t* kDoubleClass = L"StrikeloomWebViewDouble";
constexpr const char* kPage = "https://app.strikeloom.invalid/index.html";
constexpr auto kLimit = std::chrono::seconds(30);

fs::path here() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return fs::path(path).parent_path();
}

// The page's configuration record with its defaults (written from the page
// into bridgeLists.json), with `changes` over them.
Json page_config(const Json& changes) {
    std::ifstream in(fs::path(STRIKELOOM_BRIDGE_LISTS));
    Json config = Json::parse(in, nullptr, false)["defaults"];
    config.update(changes);
    return config;
}

fs::path data_folder() {
    PWSTR known = nullptr;
    SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &known);
    fs::path folder = fs::path(known) / L"Strikeloom";
    CoTaskMemFree(known);
    return folder;
}

// Waits for `done` with a generous limit, looking every 20 ms.
bool wait_for(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + kLimit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

class Process {
public:
    // The program beside the double, or `program` started in `folder`.
    explicit Process(const std::wstring& arguments, const fs::path& program = here() / L"window" / L"strikeloom.exe",
                     const fs::path& folder = {}) {
        std::wstring line = L"\"" + program.wstring() + L"\" " + arguments;
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        const std::wstring cwd = folder.wstring();
        if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                           cwd.empty() ? nullptr : cwd.c_str(), &si, &pi)) {
            id_ = pi.dwProcessId;
            CloseHandle(pi.hThread);
            process_ = pi.hProcess;
        }
    }
    ~Process() {
        if (process_ == nullptr) return;
        if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) TerminateProcess(process_, 9);
        WaitForSingleObject(process_, 10000);
        CloseHandle(process_);
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool started() const { return process_ != nullptr; }
    // The exit code once it ended within the limit.
    std::optional<DWORD> wait() const {
        if (WaitForSingleObject(process_, 30000) != WAIT_OBJECT_0) return std::nullopt;
        DWORD code = 0;
        GetExitCodeProcess(process_, &code);
        return code;
    }
    bool running() const { return WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }
    DWORD id() const { return id_; }

private:
    HANDLE process_ = nullptr;
    DWORD id_ = 0;
};

// A message box of the process, once one shows with `fragment` in its
// text (its parts may come one by one).
struct MessageBoxFound {
    HWND box = nullptr;
    std::wstring text;
};
MessageBoxFound message_box_of(DWORD process, const std::wstring& fragment) {
    MessageBoxFound found;
    wait_for([&] {
        found = {};
        std::pair<DWORD, MessageBoxFound*> data{process, &found};
        EnumWindows(
            [](HWND window, LPARAM search) -> BOOL {
                // NOLINTNEXTLINE(performance-no-int-to-ptr): the search's own record
                auto& f = *reinterpret_cast<std::pair<DWORD, MessageBoxFound*>*>(search);
                DWORD owner = 0;
                GetWindowThreadProcessId(window, &owner);
                wchar_t name[64] = {};
                GetClassNameW(window, name, 64);
                if (owner != f.first || std::wstring(name) != L"#32770") return TRUE;
                f.second->box = window;
                EnumChildWindows(
                    window,
                    [](HWND child, LPARAM into) -> BOOL {
                        wchar_t text[512] = {};
                        GetWindowTextW(child, text, 512);
                        // NOLINTNEXTLINE(performance-no-int-to-ptr): the text being gathered
                        *reinterpret_cast<std::wstring*>(into) += text;
                        return TRUE;
                    },
                    reinterpret_cast<LPARAM>(&f.second->text));
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&data));
        return found.box != nullptr && found.text.find(fragment) != std::wstring::npos;
    });
    return found;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        log_ = fs::path(temp) / (L"strikeloom-webview-double-" + std::to_wstring(GetCurrentProcessId()) + L".log");
        fs::remove(log_);
        SetEnvironmentVariableW(L"STRIKELOOM_WEBVIEW_DOUBLE_LOG", log_.wstring().c_str());
        std::error_code ignored;
        for (const wchar_t* name : {L"window.txt", L"settings.json", L"settings.json.bak"}) {
            fs::remove(data_folder() / name, ignored);
        }
    }
    void TearDown() override {
        program_.reset();
        std::error_code ignored;
        fs::remove(log_, ignored);
    }

    // Starts the program and waits until the page is loaded.
    void start() {
        program_ = std::make_unique<Process>(L"");
        ASSERT_TRUE(program_->started());
        ASSERT_TRUE(wait_for([this] { return has_line(std::string("served ") + kPage + " 200"); }))
            << "the page was never served:\n"
            << log_text();
        window_ = FindWindowW(kWindowClass, nullptr);
        ASSERT_NE(window_, nullptr);
    }

    std::string log_text() const {
        std::ifstream in(log_, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        std::istringstream in(log_text());
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    bool has_line(const std::string& prefix) const {
        for (const std::string& line : lines()) {
            if (line.rfind(prefix, 0) == 0) return true;
        }
        return false;
    }
    // Every answer posted for `id`.
    std::vector<Json> answers(long long id) const {
        std::vector<Json> out;
        for (const std::string& line : lines()) {
            if (line.rfind("posted ", 0) != 0) continue;
            const Json j = Json::parse(line.substr(7), nullptr, false);
            if (j.is_object() && j.contains("id") && j["id"] == id) out.push_back(j);
        }
        return out;
    }

    void tell(const std::string& text) const {
        HWND control = FindWindowExW(HWND_MESSAGE, nullptr, kDoubleClass, nullptr);
        ASSERT_NE(control, nullptr);
        COPYDATASTRUCT data{0, static_cast<DWORD>(text.size()), const_cast<char*>(text.data())};
        SendMessageW(control, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    }
    void post_from(const std::string& source, const Json& envelope) const {
        tell("message\n" + source + "\n" + envelope.dump());
    }
    // Posts one request from the page and returns its one answer.
    Json ask(const std::string& channel, const Json& message) {
        const long long id = next_id_++;
        post_from(kPage, {{"channel", channel}, {"id", id}, {"message", message}});
        EXPECT_TRUE(wait_for([&] { return !answers(id).empty(); })) << log_text();
        const auto got = answers(id);
        EXPECT_EQ(got.size(), 1U);
        return got.empty() ? Json() : got.front();
    }
    Json status() {
        const Json answer = ask("strikeloom", {{"cmd", "get_status"}});
        return Json::parse(answer.value("value", std::string("{}")));
    }
    RECT rect() const {
        RECT r{};
        GetWindowRect(window_, &r);
        return r;
    }

    fs::path log_;
    std::unique_ptr<Process> program_;
    HWND window_ = nullptr;
    long long next_id_ = 1;
};

TEST_F(WindowTest, OpensFramelessAndServesThePageFromItsTable) {
    start();
    // The view is made with the user-data folder under %LOCALAPPDATA%.
    const auto all = lines();
    ASSERT_FALSE(all.empty());
    EXPECT_TRUE(all.front().find("\\Strikeloom\\WebView2") != std::string::npos) << all.front();
    EXPECT_TRUE(has_line("filter https://app.strikeloom.invalid/*"));
    EXPECT_TRUE(has_line("script // Drag region"));
    EXPECT_TRUE(has_line("setting devtools 0"));
    EXPECT_TRUE(has_line("setting contextmenus 0"));
    EXPECT_TRUE(has_line(std::string("served ") + kPage + " 200 text/html"));
    // No frame of Windows' own: the whole window is the client area.
    RECT client{};
    GetClientRect(window_, &client);
    const RECT r = rect();
    EXPECT_EQ(client.right, r.right - r.left);
    EXPECT_EQ(client.bottom, r.bottom - r.top);
    // Files of the table, and nothing else, from the page's own origin only.
    tell("request\nhttps://app.strikeloom.invalid/missing.js");
    tell("request\nhttps://app.strikeloom.invalid/?query=1");
    EXPECT_TRUE(wait_for([&] { return has_line("served https://app.strikeloom.invalid/missing.js 404"); }));
    EXPECT_TRUE(has_line("served https://app.strikeloom.invalid/?query=1 200 text/html"));
}

TEST_F(WindowTest, ItsEdgesResizeAndThePageLiesInside) {
    start();
    const RECT r = rect();
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    struct Case {
        int x, y;
        LRESULT hit;
    };
    const Case cases[] = {
        {1, 1, HTTOPLEFT},        {w - 2, 1, HTTOPRIGHT},  {1, h - 2, HTBOTTOMLEFT}, {w - 2, h - 2, HTBOTTOMRIGHT},
        {1, h / 2, HTLEFT},       {w - 2, h / 2, HTRIGHT}, {w / 2, 1, HTTOP},        {w / 2, h - 2, HTBOTTOM},
        {w / 2, h / 2, HTCLIENT}, {10, 10, HTCLIENT},
    };
    for (const Case& c : cases) {
        const LPARAM at = MAKELPARAM(r.left + c.x, r.top + c.y);
        EXPECT_EQ(SendMessageW(window_, WM_NCHITTEST, 0, at), c.hit) << c.x << "," << c.y;
    }
    // The page is laid inside the resizing band.
    const std::string bounds = "bounds 4 4 " + std::to_string(w - 4) + " " + std::to_string(h - 4);
    EXPECT_TRUE(wait_for([&] { return has_line(bounds); })) << log_text();
}

TEST_F(WindowTest, AnswersEveryRequestExactlyOnceByItsId) {
    start();
    const Json s = status();
    EXPECT_EQ(s["running"], false);
    EXPECT_TRUE(s.contains("targetCps"));
    const Json platform = Json::parse(ask("strikeloom", {{"cmd", "get_platform"}}).value("value", std::string("{}")));
    EXPECT_EQ(platform["backend"], "windows");

    struct Case {
        std::string channel;
        Json message;
        bool ok;
        std::string error;  // part of it
    };
    const std::vector<Case> cases = {
        {"strikeloom", {{"cmd", "get_status"}}, true, ""},
        {"strikeloom", {{"cmd", "launch"}}, false, "launch"},
        {"strikeloom", {{"cmd", 5}}, false, "\"cmd\""},
        {"strikeloom", "not an object", false, "{cmd, args}"},
        {"strikeloom", {{"cmd", "set_capturing"}, {"args", {{"capturing", "yes"}}}}, false, "capturing"},
        {"strikeloomWindow", {{"op", "fly"}}, false, "unknown window operation"},
        {"strikeloomWindow", {{"op", "setSize"}, {"width", 0}, {"height", 10}}, false, "between 1 and"},
        {"strikeloomWindow", {{"op", "setAlwaysOnTop"}, {"value", 1}}, false, "true or false"},
        {"strikeloomElsewhere", {{"op", "load"}}, false, "no channel"},
        {"strikeloomStorage", {{"op", "forget"}}, false, "storage operation"},
    };
    for (const Case& c : cases) {
        const Json answer = ask(c.channel, c.message);
        EXPECT_EQ(answer.value("ok", !c.ok), c.ok) << c.message.dump() << " -> " << answer.dump();
        if (!c.ok) {
            EXPECT_NE(answer.value("error", std::string()).find(c.error), std::string::npos) << answer.dump();
        }
    }
    // An envelope without an id cannot be answered, and is not; one with an
    // id but without a channel is refused by its id.
    post_from(kPage, {{"message", {{"cmd", "get_status"}}}});
    post_from(kPage, {{"id", 900}});
    EXPECT_TRUE(wait_for([&] { return !answers(900).empty(); }));
    EXPECT_EQ(answers(900).front()["ok"], false);
    // Still one answer for every id asked.
    for (long long id = 1; id < next_id_; ++id) EXPECT_EQ(answers(id).size(), 1U) << id;
}

TEST_F(WindowTest, RefusesMessagesFromAnyOtherSender) {
    start();
    const double target = status()["targetCps"].get<double>();
    const char* senders[] = {"https://example.com/", "https://app.strikeloom.invalid.example.com/",
                             "http://app.strikeloom.invalid/index.html", "about:blank",
                             "https://app.strikeloom.invalid:444/index.html"};
    long long id = 500;
    for (const char* sender : senders) {
        post_from(sender, {{"channel", "strikeloom"},
                           {"id", id},
                           {"message", {{"cmd", "set_config"}, {"args", {{"config", page_config({{"rate", 3}})}}}}}});
        ASSERT_TRUE(wait_for([&] { return !answers(id).empty(); })) << sender;
        EXPECT_EQ(answers(id).front()["ok"], false) << sender;
        EXPECT_NE(answers(id).front()["error"].get<std::string>().find("refused"), std::string::npos);
        ++id;
    }
    EXPECT_EQ(status()["targetCps"].get<double>(), target);
}

TEST_F(WindowTest, RefusesNavigationAwayAndNewWindows) {
    start();
    const std::string away[] = {"https://example.invalid/", "file:///C:/windows/win.ini", "javascript:alert(1)",
                                "https://app.strikeloom.invalid.example/"};
    for (const std::string& uri : away) {
        tell("navigate\n" + uri);
        EXPECT_TRUE(has_line("navigation " + uri + " cancelled")) << uri << "\n" << log_text();
    }
    tell(std::string("navigate\n") + kPage);
    EXPECT_TRUE(has_line(std::string("navigation ") + kPage + " allowed"));
    tell("newwindow\nhttps://example.invalid/");
    tell(std::string("newwindow\n") + kPage);
    EXPECT_TRUE(has_line("newwindow https://example.invalid/ handled"));
    EXPECT_TRUE(has_line(std::string("newwindow ") + kPage + " handled"));
}

TEST_F(WindowTest, CarriesOutTheWindowOperations) {
    start();
    EXPECT_EQ(ask("strikeloomWindow", {{"op", "setSize"}, {"width", 520}, {"height", 680}})["ok"], true);
    RECT r = rect();
    EXPECT_EQ(r.right - r.left, 520);
    EXPECT_EQ(r.bottom - r.top, 680);

    EXPECT_EQ(ask("strikeloomWindow", {{"op", "setMinSize"}, {"width", 480}, {"height", 600}})["ok"], true);
    MINMAXINFO info{};
    SendMessageW(window_, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 480);
    EXPECT_EQ(info.ptMinTrackSize.y, 600);
    EXPECT_EQ(ask("strikeloomWindow", {{"op", "setSize"}, {"width", 300}, {"height", 300}})["ok"], true);
    r = rect();
    EXPECT_GE(r.right - r.left, 480);
    EXPECT_GE(r.bottom - r.top, 600);

    EXPECT_EQ(ask("strikeloomWindow", {{"op", "center"}})["ok"], true);
    EXPECT_EQ(ask("strikeloomWindow", {{"op", "setAlwaysOnTop"}, {"value", true}})["ok"], true);
    EXPECT_NE(GetWindowLongPtrW(window_, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    EXPECT_EQ(ask("strikeloomWindow", {{"op", "setAlwaysOnTop"}, {"value", false}})["ok"], true);
    EXPECT_EQ(GetWindowLongPtrW(window_, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);

    // No button held: nothing to move the window with.
    const Json drag = ask("strikeloomWindow", {{"op", "startDragging"}});
    EXPECT_EQ(drag["ok"], false);

    EXPECT_EQ(ask("strikeloomWindow", {{"op", "toggleMaximize"}})["ok"], true);
    EXPECT_TRUE(wait_for([&] { return IsZoomed(window_) != FALSE; }));
    EXPECT_EQ(ask("strikeloomWindow", {{"op", "toggleMaximize"}})["ok"], true);
    EXPECT_TRUE(wait_for([&] { return IsZoomed(window_) == FALSE; }));

    EXPECT_EQ(ask("strikeloomWindow", {{"op", "minimize"}})["ok"], true);
    EXPECT_TRUE(wait_for([&] { return IsIconic(window_) != FALSE; }));
    ShowWindow(window_, SW_RESTORE);

    EXPECT_EQ(ask("strikeloomWindow", {{"op", "close"}})["ok"], true);
    EXPECT_EQ(program_->wait(), std::optional<DWORD>(0));
}

// A press in the page, then its drag region's operation, as the script
// posts it: the window follows the pointer until the button is let go.
TEST_F(WindowTest, MovesWithThePointerFromAPressInTheDragRegion) {
    start();
    const RECT before = rect();
    const auto move_to = [](int x, int y) {
        SetCursorPos(x, y);
        INPUT input{};
        input.type = INPUT_MOUSE;
        input.mi.dwFlags = MOUSEEVENTF_MOVE;
        SendInput(1, &input, sizeof input);
    };
    const auto button = [](DWORD flag) {
        INPUT input{};
        input.type = INPUT_MOUSE;
        input.mi.dwFlags = flag;
        SendInput(1, &input, sizeof input);
    };
    const int x = before.left + 60;
    const int y = before.top + 40;
    SetForegroundWindow(window_);
    move_to(x, y);
    button(MOUSEEVENTF_LEFTDOWN);
    ASSERT_TRUE(wait_for([] { return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0; }));
    EXPECT_EQ(ask("strikeloomWindow", {{"op", "startDragging"}})["ok"], true);
    // The move goes on while the button is held: the window follows each
    // step of the pointer.
    bool followed = true;
    for (int step = 1; step <= 5 && followed; ++step) {
        move_to(x + 16 * step, y + 10 * step);
        followed =
            wait_for([&] { return rect().left == before.left + 16 * step && rect().top == before.top + 10 * step; });
    }
    button(MOUSEEVENTF_LEFTUP);
    EXPECT_TRUE(followed) << "the window is off by " << rect().left - before.left << "," << rect().top - before.top;
    // Once the button is up, the pointer moves alone.
    ASSERT_TRUE(wait_for([] { return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) == 0; }));
    EXPECT_EQ(ask("strikeloom", {{"cmd", "get_status"}})["ok"], true);  // the move loop is over
    move_to(x + 200, y + 150);
    const RECT after = rect();
    EXPECT_EQ(after.left, before.left + 80);
    EXPECT_EQ(after.top, before.top + 50);
}

TEST_F(WindowTest, ASecondStartHandsItsActionToTheRunningWindow) {
    start();
    EXPECT_EQ(ask("strikeloom", {{"cmd", "set_config"}, {"args", {{"config", page_config({{"rate", 2}})}}}})["ok"],
              true);
    {
        const Process second(L"");
        EXPECT_EQ(second.wait(), std::optional<DWORD>(0));
    }
    EXPECT_TRUE(program_->running());
    {
        const Process toggle(L"--toggle");
        EXPECT_EQ(toggle.wait(), std::optional<DWORD>(0));
    }
    EXPECT_TRUE(wait_for([&] { return status()["running"] == true; }));
    // The page hears of the change without asking.
    EXPECT_TRUE(wait_for([&] { return has_line("posted {\"event\":\"strikeloom-status\"}"); }));
    {
        const Process stop(L"--stop");
        EXPECT_EQ(stop.wait(), std::optional<DWORD>(0));
    }
    EXPECT_TRUE(wait_for([&] { return status()["running"] == false; }));
    EXPECT_EQ(FindWindowExW(nullptr, window_, kWindowClass, nullptr), nullptr) << "a second window opened";
}

TEST_F(WindowTest, WithoutARunningWindowTheActionsSaySo) {
    const Process toggle(L"--toggle");
    EXPECT_EQ(toggle.wait(), std::optional<DWORD>(1));
    EXPECT_EQ(FindWindowW(kWindowClass, nullptr), nullptr);
}

// WebView2's own loader, from its package, beside the program: it loads
// from the program's folder and answers that no WebView2 Runtime is
// installed (none runs under Wine), which the program says and ends with 1.
TEST_F(WindowTest, WithTheRealLoaderAndNoRuntimeItSaysSoAndEnds) {
    const Process program(L"", fs::path(STRIKELOOM_PROGRAM_FOLDER) / L"strikeloom.exe");
    ASSERT_TRUE(program.started());
    const MessageBoxFound box = message_box_of(program.id(), L"WebView2 cannot start");
    ASSERT_NE(box.box, nullptr) << "no message box";
    EXPECT_NE(box.text.find(L"WebView2 cannot start"), std::wstring::npos) << fs::path(box.text).string();
    PostMessageW(box.box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(program.wait(), std::optional<DWORD>(1));
}

// A WebView2Loader.dll in the folder the program is started in is not
// loaded: only the program's own folder is searched.
TEST_F(WindowTest, NeverLoadsALoaderFromTheCurrentFolder) {
    const fs::path alone = here() / L"alone";
    std::error_code ignored;
    fs::create_directories(alone, ignored);
    fs::copy_file(here() / L"window" / L"strikeloom.exe", alone / L"strikeloom.exe",
                  fs::copy_options::overwrite_existing, ignored);
    const Process program(L"", alone / L"strikeloom.exe", here() / L"window");
    ASSERT_TRUE(program.started());
    const MessageBoxFound box = message_box_of(program.id(), L"WebView2Loader.dll is not beside the program");
    ASSERT_NE(box.box, nullptr) << "no message box:\n" << log_text();
    EXPECT_NE(box.text.find(L"WebView2Loader.dll is not beside the program"), std::wstring::npos);
    EXPECT_FALSE(has_line("environment")) << "the double in the current folder was loaded";
    PostMessageW(box.box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(program.wait(), std::optional<DWORD>(1));
}

TEST_F(WindowTest, ComesBackWhereItWasClosed) {
    start();
    EXPECT_EQ(ask("strikeloomWindow", {{"op", "restoredSize"}})["value"], "null");
    SetWindowPos(window_, nullptr, 120, 90, 530, 690, SWP_NOZORDER | SWP_NOACTIVATE);
    PostMessageW(window_, WM_CLOSE, 0, 0);
    ASSERT_EQ(program_->wait(), std::optional<DWORD>(0));
    fs::remove(log_);
    start();
    const RECT r = rect();
    EXPECT_EQ(r.left, 120);
    EXPECT_EQ(r.top, 90);
    EXPECT_EQ(r.right - r.left, 530);
    EXPECT_EQ(r.bottom - r.top, 690);
    const Json size = Json::parse(ask("strikeloomWindow", {{"op", "restoredSize"}})["value"].get<std::string>());
    EXPECT_EQ(size, (Json{{"width", 530}, {"height", 690}}));
}

TEST_F(WindowTest, KeepsThePagesRecordsInItsSettingsFile) {
    start();
    EXPECT_EQ(ask("strikeloomStorage", {{"op", "load"}})["value"], "null");
    const std::string ui = R"({"theme":"light"})";
    const Json saved = ask("strikeloomStorage", {{"op", "save"}, {"key", "strikeloom.ui"}, {"value", ui}});
    EXPECT_EQ(saved["ok"], true) << saved.dump();
    EXPECT_EQ(ask("strikeloomStorage", {{"op", "save"}, {"key", "strikeloom.other"}, {"value", ui}})["ok"], false);
    EXPECT_EQ(ask("strikeloomStorage", {{"op", "save"}, {"key", "strikeloom.ui"}, {"value", 3}})["ok"], false);
    EXPECT_EQ(ask("strikeloomStorage", {{"op", "drop"}})["ok"], false);
    EXPECT_TRUE(fs::exists(data_folder() / L"settings.json"));
    // A save just before the window closes reaches the disk too.
    const std::string cfg = page_config({{"rate", 4}}).dump();
    post_from(kPage, {{"channel", "strikeloomStorage"},
                      {"id", 700},
                      {"message", {{"op", "save"}, {"key", "strikeloom.cfg"}, {"value", cfg}}}});
    PostMessageW(window_, WM_CLOSE, 0, 0);
    ASSERT_EQ(program_->wait(), std::optional<DWORD>(0));
    fs::remove(log_);
    start();
    const Json held = Json::parse(ask("strikeloomStorage", {{"op", "load"}})["value"].get<std::string>());
    EXPECT_EQ(held, (Json{{"strikeloom.cfg", cfg}, {"strikeloom.ui", ui}}));
}

TEST_F(WindowTest, LetsGoOfAHeldButtonWhenClosed) {
    start();
    // The right button held for most of each second, away from any window.
    // (A key would do as well on Windows; Wine gives a key sent by scan code
    // no virtual key, so GetAsyncKeyState would not show it.)
    SetCursorPos(2, GetSystemMetrics(SM_CYSCREEN) - 3);
    const Json config = page_config({{"button", "right"}, {"rate", 1}, {"dutyCycle", 90}});
    ASSERT_EQ(ask("strikeloom", {{"cmd", "set_config"}, {"args", {{"config", config}}}})["ok"], true) << log_text();
    ASSERT_EQ(ask("strikeloom", {{"cmd", "start"}})["ok"], true);
    ASSERT_TRUE(wait_for([] { return (GetAsyncKeyState(VK_RBUTTON) & 0x8000) != 0; })) << "the button never went down";
    PostMessageW(window_, WM_CLOSE, 0, 0);
    ASSERT_EQ(program_->wait(), std::optional<DWORD>(0));
    EXPECT_TRUE(wait_for([] { return (GetAsyncKeyState(VK_RBUTTON) & 0x8000) == 0; })) << "the button is still down";
}

TEST_F(WindowTest, Screenshot) {
    start();
    ask("strikeloomWindow", {{"op", "setSize"}, {"width", 460}, {"height", 600}});
    ask("strikeloomWindow", {{"op", "center"}});
    SetForegroundWindow(window_);
    RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    const char* folder = std::getenv("STRIKELOOM_SCREENSHOTS");
    const fs::path into = folder ? fs::path(folder) : here();
    std::error_code ignored;
    fs::create_directories(into, ignored);
    const fs::path file = into / L"windows-window-under-wine.png";
    ASSERT_TRUE(save_screen_png(file)) << file.string();
    std::printf("screenshot: %s\n", file.string().c_str());
}

}  // namespace
}  // namespace strikeloom::testing
