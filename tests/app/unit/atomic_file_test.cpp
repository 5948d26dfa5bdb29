// The file that is replaced whole or not at all: what a replacement leaves
// when it succeeds, when its write fails and when the process is killed
// between its steps; and the bounded reading.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/storage/atomic_file.h"
#include "app/storage/settings_file.h"
#include "app/support/files.h"
#include "app/support/small_disk.h"

namespace {

namespace fs = std::filesystem;
using strikeloom::app::previous_path;
using strikeloom::app::read_small_file;
using strikeloom::app::replace_file;
using strikeloom::app::ReplaceStep;
using strikeloom::app::SettingsFile;
using strikeloom::app::temporary_path;
using strikeloom::app::write_failure_text;
using strikeloom::testing::contents_of;
using strikeloom::testing::mode_of;
using strikeloom::testing::SmallDisk;
using strikeloom::testing::TempFolder;

// Runs `body` in a child process; its exit status, or 128 + the signal that ended it.
int in_child(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) _exit(body());
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class AtomicFileTest : public ::testing::Test {
protected:
    TempFolder folder;
    const std::string path = (folder.path() / "file.json").string();
};

TEST_F(AtomicFileTest, ReplacesTheFileKeepingTheCopyBeforeAndNothingElse) {
    ASSERT_EQ(replace_file(path, "first"), 0);
    EXPECT_EQ(contents_of(path), "first");
    EXPECT_EQ(mode_of(path), 0600u);
    EXPECT_FALSE(fs::exists(previous_path(path)));

    ASSERT_EQ(replace_file(path, std::string("second\0with a NUL", 17)), 0);
    EXPECT_EQ(contents_of(path), std::string("second\0with a NUL", 17));
    EXPECT_EQ(contents_of(previous_path(path)), "first");
    EXPECT_FALSE(fs::exists(temporary_path(path)));

    ASSERT_EQ(replace_file(path, ""), 0);
    EXPECT_EQ(contents_of(path), "");
    EXPECT_EQ(contents_of(previous_path(path)), std::string("second\0with a NUL", 17));
}

TEST_F(AtomicFileTest, ALeftoverTemporaryFileOfAnotherModeIsWrittenOverPrivately) {
    std::ofstream(temporary_path(path)) << "a stopped write that went on much longer than the next";
    chmod(temporary_path(path).c_str(), 0644);
    ASSERT_EQ(replace_file(path, "new"), 0);
    EXPECT_EQ(contents_of(path), "new");
    EXPECT_EQ(mode_of(path), 0600u);
}

// A write that fails (here because the file may grow no larger than 16
// bytes) leaves the file and its kept copy as they were, and no temporary
// file behind.
TEST_F(AtomicFileTest, AFailedWriteLeavesThePreviousFile) {
    ASSERT_EQ(replace_file(path, "old"), 0);
    ASSERT_EQ(replace_file(path, "current"), 0);
    const int error = in_child([&] {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit small{16, 16};
        setrlimit(RLIMIT_FSIZE, &small);
        return replace_file(path, std::string(100, 'x'));
    });
    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(contents_of(path), "current");
    EXPECT_EQ(contents_of(previous_path(path)), "old");
    EXPECT_FALSE(fs::exists(temporary_path(path)));
}

// The same on a disk that is full: the failure reads as the user should
// see it.
TEST_F(AtomicFileTest, AWriteToAFullDiskLeavesThePreviousFileAndSaysTheDiskIsFull) {
    SmallDisk disk(1);
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    const std::string on_disk = (disk.path() / "file.json").string();
    ASSERT_EQ(replace_file(on_disk, "current"), 0);
    ASSERT_TRUE(disk.fill());
    const int error = replace_file(on_disk, std::string(100000, 'x'));
    EXPECT_EQ(error, ENOSPC);
    EXPECT_EQ(write_failure_text(error, on_disk), "the disk is full");
    EXPECT_EQ(contents_of(on_disk), "current");
    EXPECT_FALSE(fs::exists(temporary_path(on_disk)));
    disk.free();
    EXPECT_EQ(replace_file(on_disk, "after"), 0);
    EXPECT_EQ(contents_of(on_disk), "after");
}

TEST(WriteFailureText, NamesWhatTheUserCanMend) {
    EXPECT_EQ(write_failure_text(ENOSPC, "/h/.local/share/strikeloom/settings.json"), "the disk is full");
    EXPECT_EQ(write_failure_text(EDQUOT, "/h/s/settings.json"), "your disk quota is used up");
    EXPECT_EQ(write_failure_text(EROFS, "/h/s/settings.json"), "the disk is read-only");
    EXPECT_EQ(write_failure_text(EACCES, "/h/s/settings.json"), "Strikeloom may not write in /h/s");
    EXPECT_EQ(write_failure_text(EIO, "/h/s/settings.json"),
              "/h/s/settings.json could not be written (Input/output error)");
}

// The process killed at each step of a replacement (as a crash or a power
// cut would stop it): the records are read whole afterwards, the old ones
// until the new ones have taken the file's name.
TEST_F(AtomicFileTest, AKillBetweenTheStepsLeavesAReadableFile) {
    const struct Case {
        ReplaceStep killed_after;
        const char* read;
    } cases[] = {
        {ReplaceStep::TemporaryWritten, "old"},
        {ReplaceStep::PreviousKept, "old"},
        {ReplaceStep::Replaced, "new"},
    };
    for (const Case& c : cases) {
        TempFolder data;
        std::string file;
        {
            SettingsFile settings(data.path().string());
            file = settings.path();
            ASSERT_FALSE(settings.set("strikeloom.cfg", "\"old\""));
            ASSERT_FALSE(settings.save());
        }
        const std::string contents = "{\"strikeloom.cfg\": \"\\\"new\\\"\"}";
        const int status = in_child([&] {
            replace_file(file, contents, [&](ReplaceStep step) {
                if (step == c.killed_after) raise(SIGKILL);
            });
            return 0;
        });
        EXPECT_EQ(status, 128 + SIGKILL);
        const SettingsFile after(data.path().string());
        ASSERT_TRUE(after.record("strikeloom.cfg")) << static_cast<int>(c.killed_after);
        EXPECT_EQ(*after.record("strikeloom.cfg"), std::string("\"") + c.read + "\"")
            << static_cast<int>(c.killed_after);
    }
}

TEST_F(AtomicFileTest, ReadsOnlyARegularFileOfBoundedSize) {
    std::ofstream(path) << "twelve bytes";
    EXPECT_EQ(read_small_file(path, 12).contents, "twelve bytes");
    const auto large = read_small_file(path, 11);
    EXPECT_FALSE(large.contents);
    EXPECT_FALSE(large.absent);
    EXPECT_EQ(large.why, "it is larger than 11 bytes");

    const auto absent = read_small_file((folder.path() / "none").string(), 100);
    EXPECT_FALSE(absent.contents);
    EXPECT_TRUE(absent.absent);

    EXPECT_EQ(read_small_file(folder.path().string(), 100).why, "it is not a regular file");
    EXPECT_EQ(read_small_file("/dev/zero", 100).why, "it is not a regular file");

    // A FIFO is refused, not waited on for a writer (which never comes: the
    // child would be ended by its alarm).
    const fs::path fifo = folder.path() / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(in_child([&] {
                  alarm(60);
                  return read_small_file(fifo.string(), 100).why == "it is not a regular file" ? 0 : 1;
              }),
              0);
}

}  // namespace
