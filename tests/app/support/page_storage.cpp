/*
 * Merges one record into the settings file: reads the existing object, sets the key and rewrites
 * the whole file.
 */
#include "app/support/page_storage.h"

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

namespace strikeloom::testing {

bool store_page_record(const std::filesystem::path& data_home, const std::string& key, const std::string& json) {
    const std::filesystem::path folder = data_home / "strikeloom";
    const std::filesystem::path file = folder / "settings.json";
    std::filesystem::create_directories(folder);
    nlohmann::ordered_json records = nlohmann::ordered_json::object();
    if (std::ifstream in(file); in) {
        records = nlohmann::ordered_json::parse(std::istreambuf_iterator<char>(in), {}, nullptr, false);
        // Unparsable text comes back as a discarded value, not an exception, and so starts an
        // empty object too.
        if (!records.is_object()) records = nlohmann::ordered_json::object();
    }
    // Kept as a JSON string, not a nested object: {} becomes "{}" in the file.
    records[key] = json;
    std::ofstream out(file, std::ios::trunc);
    out << records.dump();
    return static_cast<bool>(out.flush());
}

}  // namespace strikeloom::testing
