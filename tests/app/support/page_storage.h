// The page's stored settings, written before the program starts as the page
// itself would have stored them: a record under its key in the web view's
// local storage (WebKit's SQLite table of UTF-16 values) under the data
// folder of the home the program runs with.
#pragma once

#include <filesystem>
#include <string>

namespace strikeloom::testing {

// Stores `json` under `key` (as "strikeloom.cfg"); false when sqlite3 failed.
bool store_page_record(const std::filesystem::path& data_home, const std::string& key, const std::string& json);

}  // namespace strikeloom::testing
