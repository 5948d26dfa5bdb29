#include "app/win32/page_router.h"

#include <optional>
#include <utility>

#include "app/protocol/window_answers.h"
#include "app/protocol/window_request.h"
#include "app/win32/page_messages.h"
#include "commands/command_message.h"
#include "commands/commands.h"
#include "commands/json_input.h"

namespace strikeloom::app {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kCommandChannel = "strikeloom";
constexpr std::string_view kWindowChannel = "strikeloomWindow";
constexpr std::string_view kStorageChannel = "strikeloomStorage";

}  // namespace

// The one answer to one request: given once, or as a refusal when its last
// copy goes without it.
class PageRouter::Answer {
public:
    Answer(std::int64_t id, PostToPage post) : state_(std::make_shared<State>(id, std::move(post))) {}

    void value(const Json& v) const { state_->give(answer_value(state_->id, v)); }
    void error(std::string_view why) const { state_->give(answer_error(state_->id, why)); }

private:
    struct State {
        State(std::int64_t i, PostToPage p) : id(i), post(std::move(p)) {}
        ~State() {
            if (!given) post(answer_error(id, "the window gave no answer"));
        }
        State(const State&) = delete;
        State& operator=(const State&) = delete;
        void give(const std::string& text) {
            if (given) return;
            given = true;
            post(text);
        }
        std::int64_t id;
        PostToPage post;
        bool given = false;
    };
    std::shared_ptr<State> state_;
};

PageRouter::PageRouter(std::shared_ptr<Engine> engine, WindowHost& window, SettingsFile* settings, PostToPage post)
    : engine_(std::move(engine)), window_(window), settings_(settings), post_(std::move(post)) {}

PageRouter::~PageRouter() = default;

void PageRouter::refuse(std::string_view json_text, const std::string& why) {
    const ReadRequest read = read_page_request(json_text);
    if (read.id) post_(answer_error(*read.id, why));
}

void PageRouter::handle(std::string_view json_text) {
    ReadRequest read = read_page_request(json_text);
    if (!read.request) {
        // Without an id there is no one to answer.
        if (read.id) post_(answer_error(*read.id, read.error));
        return;
    }
    Answer answer(read.request->id, post_);
    if (read.request->channel == kCommandChannel) return command(read.request->message, answer);
    if (read.request->channel == kWindowChannel) return window_op(read.request->message, answer);
    if (read.request->channel == kStorageChannel && settings_ != nullptr) {
        return storage(read.request->message, std::move(answer));
    }
    answer.error("no channel " + Json(read.request->channel).dump(-1, ' ', false, Json::error_handler_t::replace));
}

void PageRouter::command(std::string_view message, const Answer& answer) {
    const MessageDecoding decoded = read_command_message(message, Sender::Page);
    if (!decoded.call) return answer.error(decoded.refusal);
    const CommandResult result = run_command(engine_, *decoded.call);
    if (!result.ok) return answer.error(result.text);
    // The status record's JSON text, as the WebKit window answers it.
    answer.value(result.text);
}

void PageRouter::storage(std::string_view text, Answer answer) {
    const Json message = read_json(text).value;
    const auto member = [&message](const char* name) -> const Json* {
        if (!message.is_object()) return nullptr;
        const auto it = message.find(name);
        return it == message.end() ? nullptr : &*it;
    };
    const Json* op = member("op");
    if (op != nullptr && *op == "load") return answer.value(held_records(*settings_));
    if (op == nullptr || *op != "save") {
        return answer.error("a storage operation is {op: 'load'} or {op: 'save', key, value}");
    }
    const Json* key = member("key");
    const Json* value = member("value");
    if (key == nullptr || !key->is_string()) return answer.error("save: \"key\" must be a storage key");
    if (value == nullptr || !value->is_string()) return answer.error("save: \"value\" must be a text");
    if (auto refusal = settings_->set(key->get<std::string>(), value->get<std::string>())) {
        return answer.error("save: " + *refusal);
    }
    if (waiting_saves_.empty()) first_waiting_ = std::chrono::steady_clock::now();
    waiting_saves_.push_back(std::move(answer));
}

void PageRouter::flush(bool now) {
    if (settings_ == nullptr || waiting_saves_.empty()) return;
    if (!now && std::chrono::steady_clock::now() - first_waiting_ < kSaveDelay) return;
    const std::optional<std::string> failure = settings_->save();
    for (const Answer& answer : std::exchange(waiting_saves_, {})) {
        if (failure) {
            answer.error(*failure);
        } else {
            answer.value(true);
        }
    }
}

void PageRouter::window_op(std::string_view message, const Answer& answer) {
    const WindowDecoding read = read_window_message(message);
    if (!read.request) return answer.error(read.refusal);
    const WindowRequest& r = *read.request;
    std::optional<std::string> refusal;
    switch (r.op) {
    case WindowOp::SetSize:
        refusal = window_.set_size(r.width, r.height);
        break;
    case WindowOp::Center:
        refusal = window_.center();
        break;
    case WindowOp::SetMinSize:
        refusal = window_.set_min_size(r.width, r.height);
        break;
    case WindowOp::SetAlwaysOnTop:
        refusal = window_.set_always_on_top(r.value);
        break;
    case WindowOp::Minimize:
        refusal = window_.minimize();
        break;
    case WindowOp::Close:
        answer.value(true);
        window_.close_soon();
        return;
    case WindowOp::StartDragging:
        refusal = window_.start_dragging();
        break;
    case WindowOp::ToggleMaximize:
        refusal = window_.toggle_maximize();
        break;
    case WindowOp::RestoredSize:
        answer.value(restored_size_answer(window_.restored_size()));
        return;
    case WindowOp::PickPoint:
        window_.pick_point([answer](std::optional<PickedPlace> point) {
            if (!point) return answer.error(kPickCancelled);
            answer.value(picked_point_answer(point->x, point->y));
        });
        return;
    }
    if (refusal) return answer.error(*refusal);
    answer.value(true);
}

}  // namespace strikeloom::app
