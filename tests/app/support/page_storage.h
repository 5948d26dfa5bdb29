// The page's stored settings, written before the program starts as the
// program itself keeps them: a record under its storage key in
// settings.json in the data folder of the home the program runs with.
#pragma once

#include <filesystem>
#include <string>

namespace strikeloom::testing {

// Stores `json` under `key` (as "strikeloom.cfg") beside the records already
// stored there; false when the file could not be written.
bool store_page_record(const std::filesystem::path& data_home, const std::string& key, const std::string& json);

}  // namespace strikeloom::testing
