// The portal backend's RemoteDesktop session against a portal of the test's
// own on a private session bus: one that answers each request before its
// call returns, as a busy portal may (its Response then reaches the bus
// ahead of the call's reply). The session must still open, take the
// devices the portal gave and keep its restore token; the events given to
// it reach the portal whole and in order, the last ones too when the
// session ends at once. The real desktop is tests/portal/.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/lock/bus_connection.h"
#include "platform/portal/remote_desktop.h"
#include "platform/portal/restore_token.h"
#include "support/session_bus.h"

namespace strikeloom::portal {
namespace {

// GDBus checks each incoming call against this text before on_call sees it, so on_call may read
// the arguments by position without testing their types. The three request methods take their
// options last and return an object path; the Notify methods take theirs second and return
// nothing.
constexpr const char* kIntrospection = R"(<node>
  <interface name="org.freedesktop.portal.RemoteDesktop">
    <method name="CreateSession"><arg type="a{sv}" direction="in"/><arg type="o" direction="out"/></method>
    <method name="SelectDevices">
      <arg type="o" direction="in"/><arg type="a{sv}" direction="in"/><arg type="o" direction="out"/>
    </method>
    <method name="Start">
      <arg type="o" direction="in"/><arg type="s" direction="in"/><arg type="a{sv}" direction="in"/>
      <arg type="o" direction="out"/>
    </method>
    <method name="NotifyPointerMotion">
      <arg type="o" direction="in"/><arg type="a{sv}" direction="in"/>
      <arg type="d" direction="in"/><arg type="d" direction="in"/>
    </method>
    <method name="NotifyKeyboardKeycode">
      <arg type="o" direction="in"/><arg type="a{sv}" direction="in"/>
      <arg type="i" direction="in"/><arg type="u" direction="in"/>
    </method>
    <property name="version" type="u" access="read"/>
    <property name="AvailableDeviceTypes" type="u" access="read"/>
  </interface>
</node>)";

// A RemoteDesktop portal on its own thread that grants everything at once:
// the Response of each request is sent before the call's reply.
class EagerPortal {
public:
    // Returns only once the thread has set one of its two flags, so ready() no longer changes
    // afterwards and a test can check it straight away.
    explicit EagerPortal(const std::string& address) {
        thread_ = std::thread([this, address] { run(address); });
        while (!ready_ && !failed_) std::this_thread::yield();
    }
    // The loop exists for certain only when ready_ was set; after a failed start the thread ends
    // by itself and the join is all that is left to do.
    ~EagerPortal() {
        if (ready_) {
            // On the portal's own loop, which may not have started yet.
            g_main_context_invoke(
                g_main_loop_get_context(loop_),
                [](gpointer loop) {
                    g_main_loop_quit(static_cast<GMainLoop*>(loop));
                    return G_SOURCE_REMOVE;
                },
                loop_);
        }
        thread_.join();
    }
    EagerPortal(const EagerPortal&) = delete;
    EagerPortal& operator=(const EagerPortal&) = delete;
    bool ready() const { return ready_; }
    // The keys of the NotifyKeyboardKeycode calls so far: code and state.
    std::vector<std::pair<int, unsigned>> keys() const {
        // The portal's thread may still be appending, so the caller gets a copy made under the
        // lock.
        std::lock_guard lock(mutex_);
        return keys_;
    }

private:
    void run(const std::string& address) {
        GMainContext* context = g_main_context_new();
        // GDBus delivers an object's calls to the context that is the thread's default when the
        // object is registered. Without this push before the registration they would go to the
        // global default context, which nothing runs here.
        g_main_context_push_thread_default(context);
        GDBusConnection* bus =
            g_dbus_connection_new_for_address_sync(address.c_str(),
                                                   static_cast<GDBusConnectionFlags>(
                                                       G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                       G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                                   nullptr, nullptr, nullptr);
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
        static const GDBusInterfaceVTable vtable{on_call, on_property, nullptr, {}};
        // The object is registered before the name is requested, so a client that finds the name
        // on the bus finds the interface behind it too. A registration id of 0 means failure.
        if (bus == nullptr || node == nullptr ||
            g_dbus_connection_register_object(bus, "/org/freedesktop/portal/desktop", node->interfaces[0], &vtable,
                                              this, nullptr, nullptr) == 0) {
            failed_ = true;
        } else {
            GVariant* owned = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                          "org.freedesktop.DBus", "RequestName",
                                                          g_variant_new("(su)", "org.freedesktop.portal.Desktop", 4U),
                                                          nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
            if (owned != nullptr) g_variant_unref(owned);
            loop_ = g_main_loop_new(context, FALSE);
            // loop_ has to be stored before ready_ turns true: the destructor uses loop_ from
            // another thread, and only after seeing the flag. Calls that arrive between here and
            // the loop's start wait in the context.
            ready_ = owned != nullptr;
            failed_ = owned == nullptr;
            if (ready_) g_main_loop_run(loop_);
            g_main_loop_unref(loop_);
            loop_ = nullptr;
        }
        if (node != nullptr) g_dbus_node_info_unref(node);
        if (bus != nullptr) g_object_unref(bus);
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
    }

    static GVariant* on_property(GDBusConnection*, const char*, const char*, const char*, const char* name, GError**,
                                 gpointer) {
        // The version 2 comes back in the test as offer->version; the other property reads 3, the
        // same mask that Start hands out as devices.
        return g_variant_new_uint32(std::string(name) == "version" ? 2U : 3U);
    }

    // Runs on the portal's thread, from its loop, so calls are handled one at a time in the order
    // they arrive. Every path has to answer the invocation exactly once.
    static void on_call(GDBusConnection* bus, const char* sender, const char*, const char*, const char* method,
                        GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
        const std::string name = method;
        if (name == "NotifyKeyboardKeycode") {
            auto& portal = *static_cast<EagerPortal*>(data);
            gint32 code = 0;
            guint32 state = 0;
            // The null pointers skip the session path and the options, so only two plain integers
            // are taken out and nothing has to be freed.
            g_variant_get(parameters, "(&o@a{sv}iu)", nullptr, nullptr, &code, &state);
            std::lock_guard lock(portal.mutex_);
            // Stored before the reply goes out, so a client that has its reply can count on the
            // key being in keys(). The lock ends with this block and is not held while replying.
            portal.keys_.emplace_back(code, state);
        }
        if (name.starts_with("Notify")) {
            g_dbus_method_invocation_return_value(invocation, nullptr);
            return;
        }
        // Reached by CreateSession, SelectDevices and Start only, whose options are the last
        // argument whatever stands before them. The child is a new reference, released below.
        GVariant* options = g_variant_get_child_value(parameters, g_variant_n_children(parameters) - 1);
        const char* token = "";
        // The token is borrowed from options, not copied, so options may be released only after
        // the request path has been built from it. With no handle_token the empty default stays.
        g_variant_lookup(options, "handle_token", "&s", &token);
        std::string peer = sender + 1;  // ":1.7" is "1_7" in a request's path
        for (char& c : peer) c = c == '.' ? '_' : c;
        // The path depends only on the caller's bus name and its own token, so a client can work
        // it out and listen there before it calls. Sender ":1.7" with token "t1" gives a path
        // ending in request/1_7/t1.
        const std::string request = "/org/freedesktop/portal/desktop/request/" + peer + "/" + token;
        g_variant_unref(options);
        GVariantBuilder results;
        g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
        if (name == "CreateSession") {
            g_variant_builder_add(&results, "{sv}", "session_handle",
                                  g_variant_new_string("/org/freedesktop/portal/desktop/session/eager"));
        } else if (name == "Start") {
            // These two values are what the test looks for later: the mask as desktop.devices(),
            // the token in the file. SelectDevices adds nothing, so its Response carries an empty
            // dictionary.
            g_variant_builder_add(&results, "{sv}", "devices", g_variant_new_uint32(3));
            g_variant_builder_add(&results, "{sv}", "restore_token", g_variant_new_string("granted-once"));
        }
        // Signal first, reply second is the order this test exists for. Swapped, a client that
        // starts listening only after its call returns could pass as well.
        g_dbus_connection_emit_signal(bus, nullptr, request.c_str(), "org.freedesktop.portal.Request", "Response",
                                      g_variant_new("(ua{sv})", 0U, &results), nullptr);
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", request.c_str()));
    }

    std::thread thread_;
    // Written by the portal's thread without a lock; other threads may read it only after ready_
    // is true.
    GMainLoop* loop_ = nullptr;
    std::atomic<bool> ready_{false};
    std::atomic<bool> failed_{false};
    mutable std::mutex mutex_;
    std::vector<std::pair<int, unsigned>> keys_;
};

TEST(PortalSession, OpensWhenThePortalAnswersBeforeItsCallReturns) {
    testing::SessionBus bus;
    ASSERT_TRUE(bus.ready());
    EagerPortal portal(bus.address());
    ASSERT_TRUE(portal.ready());
    // Has to come before connect_session_bus, so that a lookup of the session bus finds the
    // private one and not the desktop's.
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
    // The process id keeps test processes running at the same time from sharing one token file.
    const std::filesystem::path token =
        std::filesystem::temp_directory_path() / ("strikeloom-token-" + std::to_string(getpid()));
    std::string why;
    lock::Bus connection = lock::connect_session_bus();
    ASSERT_NE(connection, nullptr);
    const std::optional<Offer> offer = probe(connection.get(), why);
    ASSERT_TRUE(offer) << why;
    EXPECT_EQ(offer->version, 2U);
    {
        // The block ends the session before the keys are compared, so whatever was still queued
        // must have been delivered by the time the destructor returns. The offer was probed on the
        // same connection, which is handed over here.
        RemoteDesktop desktop(std::move(connection), *offer, RestoreToken(token.string()));
        ASSERT_EQ(desktop.settle(std::chrono::seconds(20)), RemoteDesktop::State::Ready)
            << "still opening, or: " << desktop.why();
        EXPECT_EQ(desktop.devices(), kKeyboard | kPointer);
        // Given faster than the portal answers, and the session ended at
        // once after the last.
        for (std::uint16_t code = 1; code <= 40; ++code) {
            desktop.key(code, true);
            desktop.key(code, false);
        }
    }
    std::vector<std::pair<int, unsigned>> given{{42, 0U}};  // the keyboard's priming: a release of Shift
    for (int code = 1; code <= 40; ++code) {
        given.emplace_back(code, 1U);
        given.emplace_back(code, 0U);
    }
    // Comparing the whole list catches a lost, doubled or reordered event alike: 81 entries, the
    // priming release and then the 80 from the loop.
    EXPECT_EQ(portal.keys(), given);
    // A new RestoreToken on the same path shows that the token reached the file and not just the
    // session's memory.
    EXPECT_EQ(RestoreToken(token.string()).load(), "granted-once");
    std::filesystem::remove(token);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

}  // namespace
}  // namespace strikeloom::portal
