#include "commands/commands.h"

#include <string>

#include "commands/json_input.h"
#include "commands/platform_json.h"
#include "commands/status_json.h"
#include "config/config_json.h"
#include "engine/engine.h"

namespace strikeloom {
namespace {

using Json = nlohmann::ordered_json;

CommandResult fail(std::string text) { return {false, std::move(text)}; }

// Reads the status at the moment of the call, so a handler has to change the engine first and call
// this last.
CommandResult answer(const Engine& engine) { return {true, status_json(engine.status())}; }

CommandResult get_status(Engine& engine, std::string_view, const Json&) { return answer(engine); }

// What the platform offers here, rather than the status record.
CommandResult get_platform(Engine& engine, std::string_view, const Json&) {
    return {true, platform_json(engine.platform().report())};
}

CommandResult start(Engine& engine, std::string_view, const Json&) {
    engine.start();
    return answer(engine);
}

CommandResult stop(Engine& engine, std::string_view, const Json&) {
    engine.stop();
    return answer(engine);
}

CommandResult toggle(Engine& engine, std::string_view, const Json&) {
    engine.toggle();
    return answer(engine);
}

CommandResult set_config(Engine& engine, std::string_view name, const Json& args) {
    const auto it = args.find("config");
    if (it == args.end()) return fail(std::string(name) + ": missing argument \"config\"");
    // The whole record is decoded before the engine is touched, so a refused one changes nothing.
    ConfigDecoding decoded = decode_config(*it);
    if (!decoded.ok) {
        return fail(std::string(name) + ": argument \"config\" is not a valid configuration record: " + decoded.error);
    }
    engine.apply_config(decoded.config);
    return answer(engine);
}

CommandResult set_capturing(Engine& engine, std::string_view name, const Json& args) {
    const auto it = args.find("capturing");
    if (it == args.end()) return fail(std::string(name) + ": missing argument \"capturing\"");
    // Nothing is converted: 1 and "true" are both refused. Without this test get<bool>() would
    // throw on them, and the caller would get only the general text of could_not().
    if (!it->is_boolean()) {
        return fail(std::string(name) + ": argument \"capturing\" must be true or false, got " + describe_json(*it));
    }
    engine.set_capturing(it->get<bool>());
    return answer(engine);
}

struct Command {
    std::string_view name;
    // `name` for failure texts; `args` is a JSON object.
    CommandResult (*run)(Engine& engine, std::string_view name, const Json& args);
};

// Lookup and is_command_name() both search this table, so a handler becomes callable by its entry
// here.
const Command kCommands[] = {
    {"set_config", set_config},
    {"start", start},
    {"stop", stop},
    {"toggle", toggle},
    {"get_status", get_status},
    {"set_capturing", set_capturing},
    {"get_platform", get_platform},
};

// The match is exact and case-sensitive: "start" is found, "Start" gives null.
const Command* find_command(std::string_view name) {
    for (const Command& c : kCommands) {
        if (c.name == name) return &c;
    }
    return nullptr;
}

CommandResult unknown(std::string_view name) {
    return fail("unknown command " + describe_json(Json(std::string(name))));
}

CommandResult run(Engine& engine, const Command& command, const Json& args) {
    // Comes before the object test, which a discarded value fails too; in the other order, invalid
    // JSON would be reported as a wrong type.
    if (args.is_discarded()) return fail(std::string(command.name) + ": the arguments are not valid JSON");
    if (!args.is_object()) {
        return fail(std::string(command.name) + ": the arguments must be a JSON object, got " + describe_json(args));
    }
    return command.run(engine, command.name, args);
}

CommandResult could_not(std::string_view name) {
    return fail(std::string(name) + ": the command could not be carried out");
}

}  // namespace

bool is_command_name(std::string_view name) noexcept { return find_command(name) != nullptr; }

std::vector<std::string_view> command_names() {
    std::vector<std::string_view> names;
    for (const Command& c : kCommands) names.push_back(c.name);
    return names;
}

// `engine` must not be null: it is dereferenced unchecked once the name is found.
CommandResult run_command(const std::shared_ptr<Engine>& engine, const CommandCall& call) noexcept {
    try {
        const Command* command = find_command(call.name);
        if (command == nullptr) return unknown(call.name);
        return run(*engine, *command, call.arguments);
    } catch (...) {  // allocation failure; the engine's operations never throw
        return could_not(call.name);
    }
}

CommandResult run_command(const std::shared_ptr<Engine>& engine, std::string_view name,
                          std::string_view arguments) noexcept {
    try {
        const Command* command = find_command(name);
        if (command == nullptr) return unknown(name);
        if (arguments.find_first_not_of(" \t\r\n") == std::string_view::npos) {
            return run(*engine, *command, Json::object());
        }
        const ReadJson args = read_json(arguments);
        if (args.outcome == JsonReading::TooDeep) {
            return fail(std::string(command->name) + ": the arguments are " + too_deep_text());
        }
        if (args.outcome == JsonReading::NumberOutOfRange) {
            return fail(std::string(command->name) + ": the arguments hold " + out_of_range_text());
        }
        return run(*engine, *command, args.value);
    } catch (...) {  // allocation failure; the engine's operations never throw
        return could_not(name);
    }
}

}  // namespace strikeloom
