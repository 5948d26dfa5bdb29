// The embed tool and the table it generates: every file of the fixture
// folder comes back byte for byte, sorted, with its MIME type; lookups and
// request paths.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "app/shell/embedded_file.h"
#include "app/view/page_scheme.h"
#include "tools/embed/mime_types.h"

// Declared outside the unnamed namespace, where it would get internal linkage and could not be
// linked to a definition in another translation unit.
std::span<const strikeloom::app::EmbeddedFile> fixture_files();

namespace {

namespace fs = std::filesystem;
using strikeloom::app::EmbeddedFile;

// Binary mode keeps the bytes unaltered for the comparison with the decompressed data.
std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Compares the folder and the table in both directions: each entry is checked against its file,
// and the two sets of names must be equal, so a file left out and an entry without a file both
// fail.
TEST(EmbeddedFiles, EveryFileComesBackWhole) {
    const fs::path root = STRIKELOOM_EMBED_FIXTURE;
    std::set<std::string> on_disk;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // Builds the name as the table spells it, with forward slashes: nested/blob.bin below the
        // root becomes "fixture/nested/blob.bin".
        if (entry.is_regular_file()) on_disk.insert("fixture/" + fs::relative(entry.path(), root).generic_string());
    }
    std::set<std::string> in_table;
    for (const EmbeddedFile& file : fixture_files()) {
        in_table.insert(std::string(file.path));
        const std::optional<std::string> data = strikeloom::app::decompress(file);
        // Must stop the test on failure, as the next lines dereference the optional.
        ASSERT_TRUE(data) << file.path;
        // Drops the eight characters of "fixture/" to get back to the path below the root.
        EXPECT_EQ(*data, read(root / std::string(file.path).substr(8))) << file.path;
        EXPECT_EQ(data->size(), file.size) << file.path;
    }
    EXPECT_EQ(in_table, on_disk);
    EXPECT_TRUE(std::is_sorted(fixture_files().begin(), fixture_files().end(),
                               [](const EmbeddedFile& a, const EmbeddedFile& b) { return a.path < b.path; }));
}

TEST(EmbeddedFiles, LookupIsExact) {
    const auto files = fixture_files();
    struct Case {
        const char* path;
        const char* mime;  // nullptr: not found
    };
    // The refused names are near misses: a folder instead of a file, another letter case, a
    // trailing space, and a name without its "fixture/" prefix.
    const Case cases[] = {
        {"fixture/index.html", "text/html; charset=utf-8"},
        {"fixture/hello.txt", "text/plain; charset=utf-8"},
        {"fixture/nested/space name.js", "text/javascript; charset=utf-8"},
        {"fixture/nested/empty.css", "text/css; charset=utf-8"},
        {"fixture/nested/blob.bin", "application/octet-stream"},
        {"fixture/nested/grüße.txt", "text/plain; charset=utf-8"},
        {"fixture/nested", nullptr},
        {"fixture/Index.html", nullptr},
        {"fixture/index.html ", nullptr},
        {"index.html", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const EmbeddedFile* file = strikeloom::app::find_file(files, c.path);
        if (!c.mime) {
            EXPECT_EQ(file, nullptr) << c.path;
        } else {
            // Ends the test on a null result, which the next line would dereference.
            ASSERT_NE(file, nullptr) << c.path;
            EXPECT_EQ(file->mime, c.mime) << c.path;
        }
    }
}

TEST(EmbeddedFiles, DamagedDataIsRefused) {
    const EmbeddedFile* file = strikeloom::app::find_file(fixture_files(), "fixture/hello.txt");
    ASSERT_NE(file, nullptr);
    // Both damaged entries are copies, so the table that the other tests read stays as it is.
    EmbeddedFile truncated = *file;
    // Half the compressed data with the size still claiming the whole: decompress() must give
    // nothing rather than the part it could recover.
    truncated.bytes = truncated.bytes.first(truncated.bytes.size() / 2);
    EXPECT_FALSE(strikeloom::app::decompress(truncated));
    EmbeddedFile wrong_size = *file;
    // Here the data is intact and only the recorded size is one too large, so decompress() has to
    // compare its output with that size.
    wrong_size.size += 1;
    EXPECT_FALSE(strikeloom::app::decompress(wrong_size));
}

TEST(EmbeddedFiles, MimeTypesFollowTheNameEnding) {
    // Only the part after the last dot of the last path segment counts, in any letter case:
    // "icon.SVG" is an image, while "dir.js/file" has no ending. A leading dot starts a name, not
    // an ending, and an unknown ending such as "gz" falls back to application/octet-stream.
    const std::pair<const char*, const char*> cases[] = {
        {"index.html", "text/html; charset=utf-8"},
        {"assets/index-1a2b3c.js", "text/javascript; charset=utf-8"},
        {"assets/index-1a2b3c.css", "text/css; charset=utf-8"},
        {"assets/logo-99ff.png", "image/png"},
        {"fonts/DMSans.ttf", "font/ttf"},
        {"icon.SVG", "image/svg+xml"},
        {"font.woff2", "font/woff2"},
        {"data.json", "application/json"},
        {"Makefile", "application/octet-stream"},
        {".htaccess", "application/octet-stream"},
        {"dir.js/file", "application/octet-stream"},
        {"archive.tar.gz", "application/octet-stream"},
    };
    for (const auto& [path, mime] : cases) EXPECT_EQ(strikeloom::embed::mime_type(path), mime) << path;
}

TEST(PageScheme, RequestPathsNameTableEntries) {
    // Leading slashes are dropped, however many, and percent escapes are decoded to bytes: %C3%BC
    // are the two UTF-8 bytes of "ü". Dot segments are kept as they are, not resolved.
    const std::pair<const char*, const char*> cases[] = {
        {"/", "index.html"},
        {"", "index.html"},
        {"/index.html", "index.html"},
        {"//index.html", "index.html"},
        {"/assets/index-1a2b.js", "assets/index-1a2b.js"},
        {"/fonts/DMSans.ttf", "fonts/DMSans.ttf"},
        {"/nested/space%20name.js", "nested/space name.js"},
        {"/gr%C3%BC%C3%9Fe.txt", "grüße.txt"},
        {"/bad%zzescape", ""},
        {"/nul%00byte", ""},
        {"/../secret", "../secret"},  // only ever looked up in the table
    };
    for (const auto& [request, expected] : cases) {
        EXPECT_EQ(strikeloom::app::table_path(request), expected) << request;
    }
}

}  // namespace
