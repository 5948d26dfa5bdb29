// The page's three records (its configuration, appearance and presets, each
// the JSON text the page keeps under its storage key), kept in
// settings.json in the program's data folder rather than in the web view's
// local storage, which can lose all of them when a write fails. The file is
// replaced whole (atomic_file.h), with the copy before kept as
// settings.json.bak and read when the file itself cannot be.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace strikeloom::app {

// The page's storage keys, in the order of the file.
inline constexpr std::array<std::string_view, 3> kRecordKeys = {"strikeloom.cfg", "strikeloom.ui",
                                                                "strikeloom.presets"};

class SettingsFile {
public:
    // Far beyond any settings a person makes (the web view's local storage
    // held at most 5 MiB), and small enough to read at every start.
    static constexpr std::size_t kMaxRecordsSize = std::size_t{16} << 20;

    // Reads FOLDER/settings.json, or the copy kept before it; creates
    // FOLDER (0700) when it is missing and takes other users' access to it
    // and to everything in it.
    explicit SettingsFile(const std::string& folder);

    // The program's data folder: strikeloom under the user's data folder.
    static std::string default_folder();

    const std::string& path() const { return path_; }

    // Whether anything is stored: none of the records when there was no
    // file and none was set since (the page then brings the ones the web
    // view's local storage held).
    bool holds_any() const { return found_ || set_any_; }
    // The record under `key`, when there is one.
    const std::optional<std::string>& record(std::string_view key) const;

    // Sets the record under `key` to `text`; the reason when that cannot
    // be (a key that is not one of the page's, records too large).
    std::optional<std::string> set(std::string_view key, std::string text);

    // Writes the records, when they differ from the file: nothing once they
    // are on the disk, else the reason they are not.
    std::optional<std::string> save();

private:
    std::string contents() const;

    std::string path_;
    std::array<std::optional<std::string>, kRecordKeys.size()> records_;
    bool found_ = false;
    bool set_any_ = false;
    // Set when a file exists that could not be read: it is not written over.
    std::optional<std::string> unreadable_;
    // What the file holds, as far as is known.
    std::optional<std::string> written_;
};

// What a load answers the page with: {"strikeloom.cfg": TEXT, ...} with the
// records there are, or null when nothing is stored.
std::string held_records(const SettingsFile& file);

// Creates `folder` (0700, with any missing parents) and takes group and
// other users' access to it and to the files and folders in it.
void make_private_folder(const std::string& folder);

}  // namespace strikeloom::app
