#include "platform/portal/remote_desktop.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>

namespace strikeloom::portal {
namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kRemoteDesktop = "org.freedesktop.portal.RemoteDesktop";
// How long a call that the portal answers at once may take (the first may
// start the portal's service).
constexpr int kCallTimeoutMs = 25000;
// How long one event may wait for the portal's answer.
constexpr int kEventTimeoutMs = 1000;
// How many events may wait to be sent before the next one waits for room:
// a click with Shift around its key is four, so a run a stroke ahead of the
// desktop goes on, and one that the desktop cannot follow is held back.
constexpr std::size_t kQueuedEvents = 8;
// How long the compositor may take to make a session's devices.
constexpr std::chrono::milliseconds kDevicesSettle{250};
// KEY_LEFTSHIFT of <linux/input-event-codes.h>.
constexpr std::uint16_t kShiftKey = 42;

struct VariantUnref {
    void operator()(GVariant* v) const noexcept { g_variant_unref(v); }
};
using Variant = std::unique_ptr<GVariant, VariantUnref>;

std::string error_text(GError* error) {
    std::string text = error != nullptr ? error->message : "no answer";
    if (error != nullptr) g_error_free(error);
    return text;
}

std::uint32_t vardict_u32(GVariant* dict, const char* key) {
    guint32 value = 0;
    if (dict != nullptr) g_variant_lookup(dict, key, "u", &value);
    return value;
}

std::string vardict_string(GVariant* dict, const char* key) {
    const char* value = nullptr;
    if (dict == nullptr || !g_variant_lookup(dict, key, "&s", &value) || value == nullptr) return {};
    return value;
}

// Calls a method of the RemoteDesktop portal that answers at once.
Variant call(GDBusConnection* bus, const char* method, GVariant* parameters, GCancellable* cancellable,
             std::string& why) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(bus, kPortal, kPortalPath, kRemoteDesktop, method, parameters,
                                                  nullptr, G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, cancellable, &error);
    if (reply == nullptr) why = std::string("the portal's ") + method + " failed: " + error_text(error);
    return Variant(reply);
}

struct Response {
    bool arrived = false;
    std::uint32_t code = 2;
    GVariant* results = nullptr;
};

// The empty options of an event.
GVariant* no_options() { return g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0); }

void on_response(GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters,
                 gpointer data) {
    auto& response = *static_cast<Response*>(data);
    if (response.arrived || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})"))) return;
    response.arrived = true;
    g_variant_get(parameters, "(u@a{sv})", &response.code, &response.results);
}

void on_closed(GDBusConnection*, const char*, const char*, const char*, const char*, GVariant*, gpointer data) {
    static_cast<std::function<void()>*>(data)->operator()();
}

}  // namespace

std::optional<Offer> probe(GDBusConnection* bus, std::string& why) {
    if (bus == nullptr) {
        why = "there is no session bus";
        return std::nullopt;
    }
    GError* error = nullptr;
    Variant reply(g_dbus_connection_call_sync(bus, kPortal, kPortalPath, "org.freedesktop.DBus.Properties", "GetAll",
                                              g_variant_new("(s)", kRemoteDesktop), G_VARIANT_TYPE("(a{sv})"),
                                              G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, &error));
    if (!reply) {
        why = "the session bus offers no RemoteDesktop portal (" + error_text(error) + ")";
        return std::nullopt;
    }
    Variant properties(g_variant_get_child_value(reply.get(), 0));
    Offer offer{vardict_u32(properties.get(), "version"), vardict_u32(properties.get(), "AvailableDeviceTypes")};
    if (offer.version == 0) {
        why = "the session bus offers no RemoteDesktop portal";
        return std::nullopt;
    }
    if ((offer.device_types & (kKeyboard | kPointer)) == 0) {
        why = "the desktop's RemoteDesktop portal gives neither a pointer nor a keyboard";
        return std::nullopt;
    }
    return offer;
}

RemoteDesktop::RemoteDesktop(lock::Bus bus, Offer offer, RestoreToken token)
    : bus_(std::move(bus)),
      offer_(offer),
      token_(std::move(token)),
      context_(g_main_context_new()),
      cancellable_(g_cancellable_new()) {
    // Request paths name the sender: ":1.42" is "1_42" there.
    std::string name = g_dbus_connection_get_unique_name(bus_.get());
    if (!name.empty() && name.front() == ':') name.erase(0, 1);
    std::replace(name.begin(), name.end(), '.', '_');
    sender_name_ = std::move(name);
    sender_ = std::thread([this] { send_events(); });
    thread_ = std::thread([this] { run(); });
}

RemoteDesktop::~RemoteDesktop() {
    // What was given goes out (a release at the end of a run), before the
    // session closes.
    {
        std::lock_guard lock(events_mutex_);
        events_end_ = true;
    }
    events_changed_.notify_all();
    sender_.join();
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    g_cancellable_cancel(cancellable_);
    g_main_context_wakeup(context_);
    thread_.join();
    g_object_unref(cancellable_);
    g_main_context_unref(context_);
}

RemoteDesktop::State RemoteDesktop::settle(std::chrono::nanoseconds max) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, max, [this] { return state_ != State::Opening; });
    return state_;
}

RemoteDesktop::State RemoteDesktop::state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

std::string RemoteDesktop::why() const {
    std::lock_guard lock(mutex_);
    return why_;
}

std::uint32_t RemoteDesktop::devices() const {
    std::lock_guard lock(mutex_);
    return devices_;
}

void RemoteDesktop::reopen() {
    {
        std::lock_guard lock(mutex_);
        if (state_ == State::Opening || state_ == State::Ready) return;
        state_ = State::Opening;
        reopen_ = true;
    }
    g_main_context_wakeup(context_);
}

void RemoteDesktop::run() {
    g_main_context_push_thread_default(context_);
    for (;;) {
        open();
        std::unique_lock lock(mutex_);
        while (!ending_ && !reopen_) {
            lock.unlock();
            g_main_context_iteration(context_, TRUE);
            lock.lock();
        }
        if (ending_) break;
        reopen_ = false;
    }
    std::string session;
    {
        std::lock_guard lock(mutex_);
        session = std::exchange(session_, {});
    }
    if (closed_subscription_ != 0) g_dbus_connection_signal_unsubscribe(bus_.get(), closed_subscription_);
    if (!session.empty()) {
        // The portal also ends it when the connection goes.
        Variant reply(g_dbus_connection_call_sync(bus_.get(), kPortal, session.c_str(),
                                                  "org.freedesktop.portal.Session", "Close", nullptr, nullptr,
                                                  G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, nullptr));
    }
    g_main_context_pop_thread_default(context_);
}

std::string RemoteDesktop::next_token() { return "strikeloom" + std::to_string(++tokens_); }

std::string RemoteDesktop::request_path(const std::string& token) const {
    return std::string(kPortalPath) + "/request/" + sender_name_ + "/" + token;
}

void RemoteDesktop::settled(State state, std::string why) {
    {
        std::lock_guard lock(mutex_);
        state_ = state;
        why_ = std::move(why);
    }
    changed_.notify_all();
}

class RemoteDesktop::Answer {
public:
    Answer(GDBusConnection* bus, const std::string& path)
        : bus_(bus),
          id_(g_dbus_connection_signal_subscribe(bus, kPortal, "org.freedesktop.portal.Request", "Response",
                                                 path.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE, on_response,
                                                 &response, nullptr)) {}
    ~Answer() { g_dbus_connection_signal_unsubscribe(bus_, id_); }
    Answer(const Answer&) = delete;
    Answer& operator=(const Answer&) = delete;

    Response response;

private:
    GDBusConnection* bus_;
    unsigned id_;
};

// Waits for `answer`'s Response; false when the session ends first.
bool RemoteDesktop::wait(Answer& answer, std::uint32_t& code, GVariant*& results) {
    auto ending = [this] {
        std::lock_guard lock(mutex_);
        return ending_;
    };
    while (!answer.response.arrived && !ending() && !g_cancellable_is_cancelled(cancellable_)) {
        g_main_context_iteration(context_, TRUE);
    }
    code = answer.response.code;
    results = std::exchange(answer.response.results, nullptr);
    return answer.response.arrived;
}

void RemoteDesktop::open() {
    auto options = [](const std::string& handle) {
        GVariantBuilder b;
        g_variant_builder_init(&b, G_VARIANT_TYPE_VARDICT);
        g_variant_builder_add(&b, "{sv}", "handle_token", g_variant_new_string(handle.c_str()));
        return b;
    };
    std::string why;
    std::uint32_t code = 2;
    GVariant* results = nullptr;
    auto refused = [&](const char* step) {
        if (results != nullptr) g_variant_unref(results);
        settled(code == 1 ? State::Refused : State::Closed,
                code == 1 ? "the permission to control the pointer and keyboard was refused in the desktop's dialog"
                          : std::string("the desktop's portal did not ") + step);
    };

    // The session.
    std::string handle = next_token();
    Answer created(bus_.get(), request_path(handle));
    GVariantBuilder create = options(handle);
    g_variant_builder_add(&create, "{sv}", "session_handle_token", g_variant_new_string(next_token().c_str()));
    if (!call(bus_.get(), "CreateSession", g_variant_new("(a{sv})", &create), cancellable_, why)) {
        settled(State::Closed, why);
        return;
    }
    if (!wait(created, code, results) || code != 0) return refused("open a session");
    const std::string session = vardict_string(results, "session_handle");
    g_variant_unref(results);
    results = nullptr;
    if (session.empty()) {
        settled(State::Closed, "the desktop's portal opened a session without a name");
        return;
    }
    {
        std::lock_guard lock(mutex_);
        session_ = session;
    }
    if (closed_subscription_ != 0) g_dbus_connection_signal_unsubscribe(bus_.get(), closed_subscription_);
    closed_ = [this] {
        {
            std::lock_guard lock(mutex_);
            session_.clear();
        }
        settled(State::Closed, "the desktop ended its remote control session");
    };
    closed_subscription_ = g_dbus_connection_signal_subscribe(bus_.get(), kPortal, "org.freedesktop.portal.Session",
                                                              "Closed", session.c_str(), nullptr,
                                                              G_DBUS_SIGNAL_FLAGS_NONE, on_closed, &closed_, nullptr);

    // The devices: a pointer and a keyboard, and on version 2 a permission
    // that persists until the user revokes it.
    handle = next_token();
    Answer selected(bus_.get(), request_path(handle));
    GVariantBuilder select = options(handle);
    g_variant_builder_add(&select, "{sv}", "types", g_variant_new_uint32(offer_.device_types & (kKeyboard | kPointer)));
    if (offer_.version >= 2) {
        g_variant_builder_add(&select, "{sv}", "persist_mode", g_variant_new_uint32(2));
        if (const std::string stored = token_.load(); !stored.empty()) {
            g_variant_builder_add(&select, "{sv}", "restore_token", g_variant_new_string(stored.c_str()));
        }
    }
    if (!call(bus_.get(), "SelectDevices", g_variant_new("(oa{sv})", session.c_str(), &select), cancellable_, why)) {
        settled(State::Closed, why);
        return;
    }
    if (!wait(selected, code, results) || code != 0) return refused("take the devices");
    g_variant_unref(results);
    results = nullptr;

    // The dialog, unless a stored permission stands for it.
    handle = next_token();
    Answer started(bus_.get(), request_path(handle));
    GVariantBuilder start = options(handle);
    if (!call(bus_.get(), "Start", g_variant_new("(osa{sv})", session.c_str(), "", &start), cancellable_, why)) {
        settled(State::Closed, why);
        return;
    }
    if (!wait(started, code, results) || code != 0) return refused("start the session");
    const std::uint32_t devices = vardict_u32(results, "devices");
    const std::string restore = vardict_string(results, "restore_token");
    g_variant_unref(results);
    results = nullptr;
    if (offer_.version >= 2 && !restore.empty()) token_.save(restore);
    {
        std::lock_guard lock(mutex_);
        devices_ = devices;
    }
    prime(session, devices);
    settled(State::Ready, {});
}

// The compositor makes a session's virtual pointer and keyboard as their
// first events arrive, and drops what comes while it does (mutter 43: the
// first press of a run, seen as a release without a press). GNOME also takes
// a session's clicks only once its pointer has moved (by a whole pixel on
// later versions). So each device gets an event that changes nothing, the
// pointer over and back and a release of Shift, and the session is ready a
// moment later.
void RemoteDesktop::prime(const std::string& session, std::uint32_t devices) {
    if ((devices & kPointer) != 0) {
        notify("NotifyPointerMotion", g_variant_new("(o@a{sv}dd)", session.c_str(), no_options(), 1.0, 0.0));
        notify("NotifyPointerMotion", g_variant_new("(o@a{sv}dd)", session.c_str(), no_options(), -1.0, 0.0));
    }
    if ((devices & kKeyboard) != 0) {
        notify("NotifyKeyboardKeycode",
               g_variant_new("(o@a{sv}iu)", session.c_str(), no_options(), static_cast<gint32>(kShiftKey), 0U));
    }
    flush();
    std::this_thread::sleep_for(kDevicesSettle);
}

// Each event waits for the portal's answer before the next goes: the portal
// handles its calls on threads of a pool, so a press and its release sent
// at once can reach the compositor the other way round (mutter then drops
// both as a second release and a second press). The wait is the sending
// thread's: the caller's schedule goes on while the portal answers.
void RemoteDesktop::notify(const char* method, GVariant* parameters) {
    Event event{method, decltype(Event::parameters)(g_variant_ref_sink(parameters))};
    std::unique_lock lock(events_mutex_);
    events_changed_.wait(lock, [this] { return events_.size() < kQueuedEvents || events_end_; });
    if (events_end_) return;
    events_.push_back(std::move(event));
    events_changed_.notify_all();
}

void RemoteDesktop::send_events() {
    std::unique_lock lock(events_mutex_);
    for (;;) {
        events_changed_.wait(lock, [this] { return !events_.empty() || events_end_; });
        if (events_.empty()) return;
        const Event event = std::move(events_.front());
        events_.pop_front();
        sending_ = true;
        events_changed_.notify_all();
        lock.unlock();
        GVariant* reply = g_dbus_connection_call_sync(bus_.get(), kPortal, kPortalPath, kRemoteDesktop, event.method,
                                                      event.parameters.get(), nullptr, G_DBUS_CALL_FLAGS_NONE,
                                                      kEventTimeoutMs, nullptr, nullptr);
        if (reply != nullptr) g_variant_unref(reply);
        lock.lock();
        sending_ = false;
        events_changed_.notify_all();
    }
}

std::string RemoteDesktop::live_session() const {
    std::lock_guard lock(mutex_);
    return state_ == State::Ready ? session_ : std::string();
}

void RemoteDesktop::button(std::uint16_t button, bool down) {
    if (const std::string s = live_session(); !s.empty()) {
        notify("NotifyPointerButton",
               g_variant_new("(o@a{sv}iu)", s.c_str(), no_options(), static_cast<gint32>(button), down ? 1U : 0U));
    }
}

void RemoteDesktop::key(std::uint16_t key, bool down) {
    if (const std::string s = live_session(); !s.empty()) {
        notify("NotifyKeyboardKeycode",
               g_variant_new("(o@a{sv}iu)", s.c_str(), no_options(), static_cast<gint32>(key), down ? 1U : 0U));
    }
}

void RemoteDesktop::keysym(std::uint32_t keysym, bool down) {
    if (const std::string s = live_session(); !s.empty()) {
        notify("NotifyKeyboardKeysym",
               g_variant_new("(o@a{sv}iu)", s.c_str(), no_options(), static_cast<gint32>(keysym), down ? 1U : 0U));
    }
}

void RemoteDesktop::motion(double dx, double dy) {
    if (const std::string s = live_session(); !s.empty()) {
        notify("NotifyPointerMotion", g_variant_new("(o@a{sv}dd)", s.c_str(), no_options(), dx, dy));
    }
}

void RemoteDesktop::flush() {
    {
        std::unique_lock lock(events_mutex_);
        events_changed_.wait(lock, [this] { return events_.empty() && !sending_; });
    }
    g_dbus_connection_flush_sync(bus_.get(), nullptr, nullptr);
}

}  // namespace strikeloom::portal
