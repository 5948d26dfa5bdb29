#include "app/storage/settings_file.h"

#include <cerrno>
#include <utility>

#include "app/storage/atomic_file.h"
#include "app/storage/settings_folder.h"
#include "commands/json_input.h"

namespace strikeloom::app {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kFileName = "settings.json";
// The records written out as JSON texts in a JSON object, with room for
// what that adds to them.
constexpr std::size_t kMaxFileSize = SettingsFile::kMaxRecordsSize * 2 + 4096;

std::optional<std::size_t> index_of(std::string_view key) {
    for (std::size_t i = 0; i < kRecordKeys.size(); ++i) {
        if (kRecordKeys[i] == key) return i;
    }
    return std::nullopt;
}

// The records a file's text holds; nothing when it is not a JSON object. A
// member of another kind than text is left out, as one that is not there.
std::optional<std::array<std::optional<std::string>, kRecordKeys.size()>> records_of(const std::string& text) {
    const ReadJson read = read_json(text);
    if (read.outcome != JsonReading::Read || !read.value.is_object()) return std::nullopt;
    std::array<std::optional<std::string>, kRecordKeys.size()> records;
    for (std::size_t i = 0; i < kRecordKeys.size(); ++i) {
        const auto found = read.value.find(kRecordKeys[i]);
        if (found != read.value.end() && found->is_string()) records[i] = found->get<std::string>();
    }
    return records;
}

}  // namespace

SettingsFile::SettingsFile(const std::string& folder) {
    make_private_folder(folder);
    path_ = path_in(folder, kFileName);

    const FileRead file = read_small_file(path_, kMaxFileSize);
    if (file.contents) {
        if (auto records = records_of(*file.contents)) {
            records_ = std::move(*records);
            found_ = true;
            written_ = file.contents;
            return;
        }
        warn_about_settings("the settings in " + path_ + " are damaged");
    } else if (!file.absent) {
        // Kept as it is for the user to mend: it may hold what the copy
        // before it does not.
        unreadable_ = "the settings stored in " + path_ + " cannot be read (" + file.why + ")";
        warn_about_settings(*unreadable_);
    }
    const FileRead previous = read_small_file(previous_path(path_), kMaxFileSize);
    if (previous.contents) {
        if (auto records = records_of(*previous.contents)) {
            records_ = std::move(*records);
            found_ = true;
            tell_about_settings("the settings are read from the copy kept before, " + previous_path(path_));
            return;
        }
    }
    // Something stored that cannot be used (the defaults stand in for it)
    // is not brought back from the web view's local storage either.
    found_ = !file.absent || !previous.absent;
}

const std::optional<std::string>& SettingsFile::record(std::string_view key) const {
    static const std::optional<std::string> none;
    const auto index = index_of(key);
    return index ? records_[*index] : none;
}

std::optional<std::string> SettingsFile::set(std::string_view key, std::string text) {
    const auto index = index_of(key);
    if (!index)
        return "there is no record " + Json(std::string(key)).dump(-1, ' ', false, Json::error_handler_t::replace);
    std::size_t size = text.size();
    for (std::size_t i = 0; i < records_.size(); ++i) {
        if (i != *index && records_[i]) size += records_[i]->size();
    }
    if (size > kMaxRecordsSize) {
        return "the settings would take more than " + std::to_string(kMaxRecordsSize >> 20) + " MiB";
    }
    records_[*index] = std::move(text);
    set_any_ = true;
    return std::nullopt;
}

std::optional<std::string> SettingsFile::save() {
    if (unreadable_) return *unreadable_ + ", and are not written over";
    std::string text = contents();
    if (written_ == text) return std::nullopt;
    int error = replace_file(path_, text);
    if (error == ENOENT) {
        // The folder went away since the start.
        make_private_folder(folder_of_path(path_));
        error = replace_file(path_, text);
    }
    if (error != 0) return write_failure_text(error, path_);
    written_ = std::move(text);
    return std::nullopt;
}

std::string SettingsFile::contents() const {
    Json file = Json::object();
    for (std::size_t i = 0; i < records_.size(); ++i) {
        if (records_[i]) file[std::string(kRecordKeys[i])] = *records_[i];
    }
    return file.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::string held_records(const SettingsFile& file) {
    if (!file.holds_any()) return "null";
    Json held = Json::object();
    for (const std::string_view key : kRecordKeys) {
        if (const auto& text = file.record(key)) held[std::string(key)] = *text;
    }
    return held.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace strikeloom::app
