// Carries out what the page posts through WebView2's channel
// (page_messages.h): the engine's commands on "strikeloom", the window's
// operations on "strikeloomWindow", the page's stored records on
// "strikeloomStorage" (the settings file, as the WebKit window keeps it:
// saves that come within kSaveDelay of the first are written together).
// Every request that has an id gets
// exactly one answer, also when it is refused, and also for an operation
// answered later (a pick): an answer not given by then is given as a
// refusal when the last copy of its Answer goes. Nothing here includes an
// OS header.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/storage/settings_file.h"
#include "app/win32/window_host.h"

namespace strikeloom {
class Engine;
}

namespace strikeloom::app {

// Posts one message (JSON text) to the page.
using PostToPage = std::function<void(const std::string& json)>;

class PageRouter {
public:
    static constexpr std::chrono::milliseconds kSaveDelay{100};

    // `settings` may be null: then there is no storage channel.
    PageRouter(std::shared_ptr<Engine> engine, WindowHost& window, SettingsFile* settings, PostToPage post);
    ~PageRouter();
    PageRouter(const PageRouter&) = delete;
    PageRouter& operator=(const PageRouter&) = delete;

    // One message as WebView2 hands it over, from the page's own origin
    // (the caller checks the sender).
    void handle(std::string_view json_text);
    // Answers a request from another sender with a refusal, when it has an
    // id that can be read.
    void refuse(std::string_view json_text, const std::string& why);

    // Writes the saves that have waited kSaveDelay (all of them with
    // `now`, at the end) and answers each, once on the disk or with the
    // reason it is not.
    void flush(bool now);

private:
    class Answer;
    void command(std::string_view message, const Answer& answer);
    void window_op(std::string_view message, const Answer& answer);
    void storage(std::string_view text, Answer answer);

    std::shared_ptr<Engine> engine_;
    WindowHost& window_;
    SettingsFile* settings_;
    PostToPage post_;
    std::vector<Answer> waiting_saves_;
    std::chrono::steady_clock::time_point first_waiting_{};
};

}  // namespace strikeloom::app
