#include "support/page_storage.h"

#include <cstdio>
#include <vector>

#include "support/child_process.h"

namespace strikeloom::testing {
namespace {

// The text as the hex digits of its UTF-16LE form (the records are ASCII).
std::string utf16_hex(const std::string& text) {
    std::string hex;
    for (const char c : text) {
        char pair[8];
        std::snprintf(pair, sizeof pair, "%02x00", static_cast<unsigned>(static_cast<unsigned char>(c)));
        hex += pair;
    }
    return hex;
}

std::string quoted(const std::string& text) {
    std::string sql = "'";
    for (const char c : text) sql += c == '\'' ? std::string("''") : std::string(1, c);
    return sql + "'";
}

}  // namespace

bool store_page_record(const std::filesystem::path& data_home, const std::string& key, const std::string& json) {
    const std::filesystem::path folder = data_home / "strikeloom" / "localstorage";
    std::filesystem::create_directories(folder);
    const std::string sql =
        "CREATE TABLE IF NOT EXISTS ItemTable (key TEXT UNIQUE ON CONFLICT REPLACE, value BLOB NOT NULL ON CONFLICT "
        "FAIL); INSERT INTO ItemTable VALUES (" +
        quoted(key) + ", X'" + utf16_hex(json) + "');";
    ChildProcess sqlite({"/usr/bin/sqlite3", (folder / "strikeloom_app_0.localstorage").string(), sql},
                        {{"PATH", "/usr/bin:/bin"}});
    return sqlite.wait() == 0;
}

}  // namespace strikeloom::testing
