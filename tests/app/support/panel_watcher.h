// A panel's side of status icons on a private session bus, for one test: it
// holds org.kde.StatusNotifierWatcher, takes the icons that register with
// it, says whether a panel reads them, and reads and drives an icon as a
// panel does (its properties, its menu's entries, clicks on them).
#pragma once

#include <gio/gio.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace strikeloom::testing {

struct MenuEntry {
    int id = 0;
    std::string label;  // empty for a separator
    bool enabled = true;
    bool operator==(const MenuEntry&) const = default;
};

class PanelWatcher {
public:
    // `host`: what IsStatusNotifierHostRegistered answers.
    PanelWatcher(const std::string& bus_address, bool host);
    ~PanelWatcher();
    PanelWatcher(const PanelWatcher&) = delete;
    PanelWatcher& operator=(const PanelWatcher&) = delete;

    bool ready() const { return owned_; }
    // The bus name of the first icon that registered, once one has; also
    // once it has asked whether a panel reads it.
    std::optional<std::string> item(std::chrono::milliseconds timeout = std::chrono::seconds(60));
    bool host_asked(std::chrono::milliseconds timeout = std::chrono::seconds(30));

    // A property of the icon, or null.
    GVariant* property(const std::string& name);
    std::string string_property(const std::string& name);
    std::string tooltip_text();                 // the tooltip's description
    std::vector<unsigned char> first_pixmap();  // the bytes of the icon's first image
    std::vector<MenuEntry> menu();              // the root's entries, in order
    bool click(int id);                         // a "clicked" event on a menu entry
    bool call_item(const char* method);         // Activate, SecondaryActivate (at 0, 0)
    int signals_of(const std::string& name);    // how many the icon sent, of this name

private:
    void serve();
    static void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                        GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self);
    static GVariant* on_get(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property, GError**,
                            gpointer self);
    GVariant* call(const std::string& path, const char* interface, const char* method, GVariant* args,
                   const char* reply_type);

    std::string address_;
    bool host_;
    std::thread thread_;
    GMainContext* context_ = nullptr;
    GMainLoop* loop_ = nullptr;
    GDBusConnection* bus_ = nullptr;     // the watcher's, served on its thread
    GDBusConnection* client_ = nullptr;  // the test's calls
    bool owned_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool started_ = false;
    std::optional<std::string> item_;
    bool asked_ = false;
    std::vector<std::string> signals_;
};

}  // namespace strikeloom::testing
