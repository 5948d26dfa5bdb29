// The page's records in the program's settings file: what is read back,
// which copy is read when one is damaged or cannot be read, what is never
// written over, and the private data folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/storage/atomic_file.h"
#include "app/storage/settings_file.h"
#include "app/support/files.h"

namespace {

namespace fs = std::filesystem;
using strikeloom::app::make_private_folder;
using strikeloom::app::previous_path;
using strikeloom::app::SettingsFile;
using strikeloom::testing::contents_of;
using strikeloom::testing::mode_of;
using strikeloom::testing::TempFolder;

constexpr const char* kCfg = "strikeloom.cfg";
constexpr const char* kUi = "strikeloom.ui";
constexpr const char* kPresets = "strikeloom.presets";

class SettingsFileTest : public ::testing::Test {
protected:
    TempFolder home;
    const fs::path folder = home.path() / "data" / "strikeloom";
    const fs::path file = folder / "settings.json";

    // Writes the records through a SettingsFile of their own.
    void store(const std::string& cfg, const std::string& ui = "{}") {
        SettingsFile settings(folder.string());
        ASSERT_FALSE(settings.set(kCfg, cfg));
        ASSERT_FALSE(settings.set(kUi, ui));
        ASSERT_FALSE(settings.save());
    }
};

TEST_F(SettingsFileTest, AFreshFolderHoldsNothingAndIsMadePrivate) {
    const SettingsFile settings(folder.string());
    EXPECT_FALSE(settings.holds_any());
    EXPECT_FALSE(settings.record(kCfg));
    EXPECT_EQ(settings.path(), file.string());
    EXPECT_EQ(mode_of(folder), 0700u);
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(SettingsFileTest, KeepsEachRecordsTextExactly) {
    const std::string cfg = R"({"rate":10,"note":"Grüße ✓ \u0000 \"quoted\"","n":1e300})";
    store(cfg, R"({"theme":"light"})");
    EXPECT_EQ(mode_of(file), 0600u);
    const SettingsFile read(folder.string());
    EXPECT_TRUE(read.holds_any());
    EXPECT_EQ(read.record(kCfg), cfg);
    EXPECT_EQ(read.record(kUi), R"({"theme":"light"})");
    EXPECT_FALSE(read.record(kPresets));
    // Each record a JSON text under its storage key, for a person to read.
    EXPECT_EQ(contents_of(file).rfind("{\n  \"strikeloom.cfg\": ", 0), 0u) << contents_of(file);
}

TEST_F(SettingsFileTest, WritesOnlyWhatDiffersFromTheFile) {
    store("{\"rate\":1}");
    SettingsFile settings(folder.string());
    ASSERT_FALSE(settings.set(kCfg, "{\"rate\":1}"));
    ASSERT_FALSE(settings.save());
    // Nothing was replaced, so there is no copy kept from before.
    EXPECT_FALSE(fs::exists(previous_path(file.string())));
    ASSERT_FALSE(settings.set(kCfg, "{\"rate\":2}"));
    ASSERT_FALSE(settings.save());
    EXPECT_TRUE(fs::exists(previous_path(file.string())));
}

TEST_F(SettingsFileTest, RefusesKeysThatAreNotThePagesAndRecordsTooLarge) {
    SettingsFile settings(folder.string());
    EXPECT_EQ(settings.set("strikeloom.other", "{}"), "there is no record \"strikeloom.other\"");
    EXPECT_EQ(settings.set("", "{}"), "there is no record \"\"");
    ASSERT_FALSE(settings.set(kCfg, std::string(SettingsFile::kMaxRecordsSize - 10, 'x')));
    EXPECT_EQ(settings.set(kUi, std::string(11, 'x')), "the settings would take more than 16 MiB");
    // A record that replaces one counts instead of it.
    EXPECT_FALSE(settings.set(kCfg, std::string(SettingsFile::kMaxRecordsSize, 'x')));
    EXPECT_FALSE(settings.record(kUi));
}

TEST_F(SettingsFileTest, ReadsTheCopyBeforeWhenTheFileIsDamagedOrGone) {
    store("{\"v\":1}");
    store("{\"v\":2}");
    for (const char* damage : {"", "{\"strikeloom.cfg\": ", "[1, 2]", "not json at all"}) {
        std::ofstream(file) << damage;
        const SettingsFile read(folder.string());
        EXPECT_EQ(read.record(kCfg), "{\"v\":1}") << damage;
    }
    fs::remove(file);
    SettingsFile read(folder.string());
    EXPECT_EQ(read.record(kCfg), "{\"v\":1}");
    // The next save writes the file afresh and keeps the copy it read.
    ASSERT_FALSE(read.save());
    EXPECT_EQ(SettingsFile(folder.string()).record(kCfg), "{\"v\":1}");
}

TEST_F(SettingsFileTest, DamagedCopiesGiveNoRecordsAndAreWrittenOver) {
    fs::create_directories(folder);
    std::ofstream(file) << "{oops";
    std::ofstream(previous_path(file.string())) << "[]";
    SettingsFile read(folder.string());
    // Stored, but nothing of it usable: the defaults stand in for it.
    EXPECT_TRUE(read.holds_any());
    EXPECT_FALSE(read.record(kCfg));
    ASSERT_FALSE(read.set(kCfg, "{}"));
    EXPECT_FALSE(read.save());
    EXPECT_EQ(SettingsFile(folder.string()).record(kCfg), "{}");
}

TEST_F(SettingsFileTest, ARecordOfAnotherKindIsReadAsNotThere) {
    fs::create_directories(folder);
    std::ofstream(file) << R"({"strikeloom.cfg": {"rate": 5}, "strikeloom.ui": "{}", "other": "x"})";
    const SettingsFile read(folder.string());
    EXPECT_FALSE(read.record(kCfg));
    EXPECT_EQ(read.record(kUi), "{}");
}

// A settings file that exists but cannot be read (here a folder in its
// place) may hold what the user wants back: it is not written over, and
// every save says why.
TEST_F(SettingsFileTest, AFileThatCannotBeReadIsNotWrittenOver) {
    store("{\"v\":1}");
    store("{\"v\":2}");
    fs::remove(file);
    fs::create_directories(file / "inside");
    SettingsFile read(folder.string());
    EXPECT_TRUE(read.holds_any());
    EXPECT_EQ(read.record(kCfg), "{\"v\":1}");  // the copy before, for the page to show
    ASSERT_FALSE(read.set(kCfg, "{\"v\":3}"));
    EXPECT_EQ(read.save(), "the settings stored in " + file.string() +
                               " cannot be read (it is not a regular file), and are not written over");
    EXPECT_TRUE(fs::is_directory(file / "inside"));
    EXPECT_EQ(contents_of(previous_path(file.string())).find("\\\"v\\\":3"), std::string::npos);
}

TEST_F(SettingsFileTest, AFolderRemovedMeanwhileIsMadeAgain) {
    SettingsFile settings(folder.string());
    fs::remove_all(home.path() / "data");
    ASSERT_FALSE(settings.set(kCfg, "{}"));
    EXPECT_FALSE(settings.save());
    EXPECT_EQ(SettingsFile(folder.string()).record(kCfg), "{}");
    EXPECT_EQ(mode_of(folder), 0700u);
}

// As an older version and the web view left it: folders 0755, files 0644.
TEST(PrivateFolder, TakesOtherUsersAccessToTheFolderAndWhatIsInIt) {
    const TempFolder home;
    const fs::path folder = home.path() / "strikeloom";
    fs::create_directories(folder / "localstorage" / "deeper");
    std::ofstream(folder / "localstorage" / "strikeloom_app_0.localstorage") << "x";
    std::ofstream(folder / "localstorage" / "deeper" / "file") << "x";
    std::ofstream(folder / "own") << "x";
    fs::create_symlink("/tmp", folder / "link");
    for (const fs::path& p : {folder, folder / "localstorage", folder / "localstorage" / "deeper"}) {
        chmod(p.c_str(), 0755);
    }
    chmod((folder / "localstorage" / "strikeloom_app_0.localstorage").c_str(), 0644);
    chmod((folder / "localstorage" / "deeper" / "file").c_str(), 0664);
    chmod((folder / "own").c_str(), 0600);
    const unsigned tmp_mode = mode_of("/tmp");

    make_private_folder(folder.string());
    EXPECT_EQ(mode_of(folder), 0700u);
    EXPECT_EQ(mode_of(folder / "localstorage"), 0700u);
    EXPECT_EQ(mode_of(folder / "localstorage" / "deeper"), 0700u);
    EXPECT_EQ(mode_of(folder / "localstorage" / "strikeloom_app_0.localstorage"), 0600u);
    EXPECT_EQ(mode_of(folder / "localstorage" / "deeper" / "file"), 0600u);
    EXPECT_EQ(mode_of(folder / "own"), 0600u);
    // A link is not followed to what it names.
    EXPECT_EQ(mode_of("/tmp"), tmp_mode);
}

}  // namespace
