// What the page posts through WebView2's channel and what it is answered,
// as JSON text (docs/page-bridge.md, "WebView2"). The page posts
// {channel, id, message}: `channel` names one of the channels the WebKit
// window offers as script message handlers, `id` is the page's own number
// for the request, `message` what it would post there. Every request with an
// id is answered exactly once, {id, ok: true, value} or {id, ok: false,
// error}; a status change is told as {event: "strikeloom-status"}.
// Nothing here includes an OS header.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace strikeloom::app {

// The largest id the page may use: an integer a JavaScript number holds
// exactly.
inline constexpr std::int64_t kMaxRequestId = (std::int64_t{1} << 53) - 1;

struct PageRequest {
    std::string channel;
    std::int64_t id = 0;
    // The message's JSON text as it stands in the envelope ("null" when the
    // page sent none), for the readers every window shares.
    std::string message;
};

struct ReadRequest {
    std::optional<PageRequest> request;
    // Without a request: why, and the id when the envelope had a readable
    // one (the refusal is then its answer); without an id nothing can be
    // answered.
    std::string error;
    std::optional<std::int64_t> id;
};

// Reads the JSON text WebView2 hands over (get_WebMessageAsJson). The
// envelope's own level is not counted against the message's nesting limit:
// a message nests as deeply as through the WebKit window.
ReadRequest read_page_request(std::string_view json_text);

// The answers, as JSON text for PostWebMessageAsJson.
std::string answer_value(std::int64_t id, const nlohmann::ordered_json& value);
std::string answer_error(std::int64_t id, std::string_view error);
std::string status_changed_message();

}  // namespace strikeloom::app
