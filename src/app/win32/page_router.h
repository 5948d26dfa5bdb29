// Carries out what the page posts through WebView2's channel
// (page_messages.h): the engine's commands on "strikeloom", the window's
// operations on "strikeloomWindow". Every request that has an id gets
// exactly one answer, also when it is refused, and also for an operation
// answered later (a pick): an answer not given by then is given as a
// refusal when the last copy of its Answer goes. Nothing here includes an
// OS header.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/win32/window_host.h"

namespace strikeloom {
class Engine;
}

namespace strikeloom::app {

// Posts one message (JSON text) to the page.
using PostToPage = std::function<void(const std::string& json)>;

class PageRouter {
public:
    PageRouter(std::shared_ptr<Engine> engine, WindowHost& window, PostToPage post);

    // One message as WebView2 hands it over, from the page's own origin
    // (the caller checks the sender).
    void handle(std::string_view json_text);
    // Answers a request from another sender with a refusal, when it has an
    // id that can be read.
    void refuse(std::string_view json_text, const std::string& why);

    // The first answer to get_status, for whoever watches the start.
    bool answered_status() const { return answered_status_; }

private:
    class Answer;
    void command(const nlohmann::ordered_json& message, Answer answer);
    void window_op(const nlohmann::ordered_json& message, Answer answer);

    std::shared_ptr<Engine> engine_;
    WindowHost& window_;
    PostToPage post_;
    bool answered_status_ = false;
};

}  // namespace strikeloom::app
