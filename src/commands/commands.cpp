#include "commands/commands.h"

#include <string>

#include <nlohmann/json.hpp>

#include "commands/status_json.h"
#include "config/config_json.h"
#include "engine/engine.h"

namespace strikeloom {
namespace {

using Json = nlohmann::ordered_json;

CommandResult fail(std::string text) { return {false, std::move(text)}; }

CommandResult answer(const Engine& engine) { return {true, status_json(engine.status())}; }

bool known(std::string_view name) {
    for (std::string_view n : {"set_config", "start", "stop", "toggle", "get_status", "set_capturing"}) {
        if (n == name) return true;
    }
    return false;
}

CommandResult dispatch(const std::shared_ptr<Engine>& engine, std::string_view name, const Json& args) {
    if (name == "get_status") return answer(*engine);
    if (name == "start") {
        engine->start();
        return answer(*engine);
    }
    if (name == "stop") {
        engine->stop();
        return answer(*engine);
    }
    if (name == "toggle") {
        engine->toggle();
        return answer(*engine);
    }
    if (name == "set_config") {
        const auto it = args.find("config");
        if (it == args.end()) return fail(std::string(name) + ": missing argument \"config\"");
        ConfigDecoding decoded = decode_config(*it);
        if (!decoded.ok) return fail(std::string(name) + ": argument \"config\" is not a valid configuration record: " + decoded.error);
        engine->apply_config(decoded.config);
        return answer(*engine);
    }
    if (name == "set_capturing") {
        const auto it = args.find("capturing");
        if (it == args.end()) return fail(std::string(name) + ": missing argument \"capturing\"");
        if (!it->is_boolean()) {
            return fail(std::string(name) + ": argument \"capturing\" must be true or false, got " + describe_json(*it));
        }
        engine->set_capturing(it->get<bool>());
        return answer(*engine);
    }
    return fail("unknown command");
}

}  // namespace

CommandResult run_command(const std::shared_ptr<Engine>& engine, std::string_view name,
                          std::string_view arguments) noexcept {
    try {
        if (!known(name)) return fail("unknown command " + describe_json(Json(std::string(name))));
        Json args = Json::object();
        if (arguments.find_first_not_of(" \t\r\n") != std::string_view::npos) {
            args = Json::parse(arguments, nullptr, /*allow_exceptions=*/false);
            if (args.is_discarded()) return fail(std::string(name) + ": the arguments are not valid JSON");
            if (!args.is_object()) {
                return fail(std::string(name) + ": the arguments must be a JSON object, got " + describe_json(args));
            }
        }
        return dispatch(engine, name, args);
    } catch (...) {  // allocation failure; the engine's operations never throw
        return fail(std::string(name) + ": the command could not be carried out");
    }
}

}  // namespace strikeloom
