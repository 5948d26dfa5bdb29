// A RemoteDesktop session of the desktop's portal (xdg-desktop-portal on
// the session bus): pointer and keyboard events into the Wayland session,
// once the user has allowed it in the desktop's own dialog. The session is
// opened on a thread of its own, which also hears the portal close it; the
// events, given from any thread, go out in order from a second thread, each
// once the portal has answered the one before.
#pragma once

#include <gio/gio.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/lock/bus_connection.h"
#include "platform/portal/restore_token.h"

namespace strikeloom::portal {

// What the portal offers: its interface version and the kinds of device it
// can give (1 keyboard, 2 pointer, 4 touchscreen).
struct Offer {
    std::uint32_t version = 0;
    std::uint32_t device_types = 0;
};
inline constexpr std::uint32_t kKeyboard = 1;
inline constexpr std::uint32_t kPointer = 2;

// The portal's offer, or nothing (and why) when the bus has no RemoteDesktop
// portal, or one that gives neither a pointer nor a keyboard.
std::optional<Offer> probe(GDBusConnection* bus, std::string& why);

class RemoteDesktop {
public:
    enum class State { Opening, Ready, Refused, Closed };

    // Starts opening the session at once: the desktop may show its dialog.
    // On a portal of version 2 or later the permission is asked to persist,
    // and the token it hands back is kept in `token` for the next session.
    RemoteDesktop(lock::Bus bus, Offer offer, RestoreToken token);
    // Closes the session and ends its thread.
    ~RemoteDesktop();
    RemoteDesktop(const RemoteDesktop&) = delete;
    RemoteDesktop& operator=(const RemoteDesktop&) = delete;

    // Waits until the session is no longer opening, at most `max`.
    State settle(std::chrono::nanoseconds max);
    State state() const;
    // Why the session was refused or closed.
    std::string why() const;
    // The devices the user allowed (kKeyboard, kPointer).
    std::uint32_t devices() const;
    // Asks again after a refusal or a closing: a new session, a new dialog.
    void reopen();

    // Events, each one call of the portal, queued in the order given: the
    // caller goes on at once (it waits only while a few are already queued),
    // and the sending thread sends each once the portal has answered the one
    // before. `button` and `key` are Linux input event codes (BTN_*, KEY_*);
    // `keysym` an X keysym.
    void button(std::uint16_t button, bool down);
    void key(std::uint16_t key, bool down);
    void keysym(std::uint32_t keysym, bool down);
    void motion(double dx, double dy);
    // Waits until every event given so far has been answered, then sends what
    // the connection holds (on the way out of the process).
    void flush();

private:
    void run();
    void open();
    // The Response of one request, heard from the moment the object is made:
    // made before the request is sent, since the portal may answer before the
    // call returns, and a signal the bus routes before the subscription is in
    // place never comes.
    class Answer;
    bool wait(Answer& answer, std::uint32_t& code, GVariant*& results);
    void settled(State state, std::string why);
    void prime(const std::string& session, std::uint32_t devices);
    void notify(const char* method, GVariant* parameters);
    void send_events();
    // The session's path while it is ready, else empty.
    std::string live_session() const;
    std::string request_path(const std::string& token) const;
    std::string next_token();

    const lock::Bus bus_;
    const Offer offer_;
    RestoreToken token_;
    GMainContext* context_ = nullptr;
    GCancellable* cancellable_ = nullptr;
    std::string sender_name_;  // the connection's unique name, as request paths spell it
    std::uint64_t tokens_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    State state_ = State::Opening;
    std::string why_;
    std::string session_;  // the session's object path, once created
    std::uint32_t devices_ = 0;
    bool reopen_ = false;
    bool ending_ = false;
    unsigned closed_subscription_ = 0;  // the loop thread's
    std::function<void()> closed_;      // what the portal's Closed signal runs

    // The events given and not yet sent, oldest first, with their methods.
    struct ParametersUnref {
        void operator()(GVariant* v) const noexcept { g_variant_unref(v); }
    };
    struct Event {
        const char* method;
        std::unique_ptr<GVariant, ParametersUnref> parameters;
    };
    std::mutex events_mutex_;
    std::condition_variable events_changed_;
    std::deque<Event> events_;
    bool sending_ = false;     // an event is waiting for the portal's answer
    bool events_end_ = false;  // the sender sends what is queued and ends

    std::thread thread_;
    std::thread sender_;
};

}  // namespace strikeloom::portal
