// The page's channel to its stored records (docs/page-bridge.md):
// "strikeloomStorage" answers {op: 'load'} with the records the settings
// file holds, and {op: 'save', key, value} once the record is on the disk,
// or with the reason it is not. Saves that come close together are written
// together, at most every kSaveDelayMs: every change of a slider is one.
#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/glib_ptr.h"
#include "app/storage/settings_file.h"

namespace strikeloom::app {

class SettingsKeeper {
public:
    static constexpr guint kSaveDelayMs = 100;

    explicit SettingsKeeper(SettingsFile& file) : file_(file) {}
    ~SettingsKeeper();
    SettingsKeeper(const SettingsKeeper&) = delete;
    SettingsKeeper& operator=(const SettingsKeeper&) = delete;

    void handle(JSCValue* message, WebKitScriptMessageReply* reply);
    // Writes what waits now (or what a write that failed left unsaved) and
    // answers every waiting save.
    void flush();

private:
    struct ReplyUnref {
        void operator()(WebKitScriptMessageReply* reply) const noexcept { webkit_script_message_reply_unref(reply); }
    };
    struct Waiting {
        std::unique_ptr<WebKitScriptMessageReply, ReplyUnref> reply;
        GObjectPtr<JSCContext> context;
    };

    static gboolean on_delay(gpointer self);

    SettingsFile& file_;
    std::vector<Waiting> waiting_;
    guint delay_ = 0;
    // Why the last write failed, while it stands: told on standard error
    // once, and tried again at the end.
    std::optional<std::string> failure_;
};

void open_storage_channel(WebKitWebView* view, SettingsKeeper& keeper);

// At the end: the saves the page posted before now are taken and written,
// waiting at most `timeout_ms` for them to arrive.
void keep_last_settings(WebKitWebView* view, SettingsKeeper& keeper, guint timeout_ms);

}  // namespace strikeloom::app
