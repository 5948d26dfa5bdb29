/*
 * Joins the portal session, the injectors of the runs and the keyboards' devices into one input
 * backend. create() probes the bus and starts the session; each run then comes to
 * build_injector(), which waits for the user's answer, checks the device it needs and hands over
 * an injector on the same session. One gate is shared by these injectors, so closing it on the way
 * out also turns later runs away.
 */
#include "platform/portal/platform.h"

#include <chrono>
#include <utility>

#include "platform/common/input_gate.h"
#include "platform/common/no_input.h"
#include "platform/kernel/evdev_devices.h"
#include "platform/kernel/evdev_key_reader.h"
#include "platform/portal/injector.h"
#include "platform/portal/remote_desktop.h"
#include "platform/portal/restore_token.h"

namespace strikeloom::portal {
namespace {

// How long a run waits for the user to answer the desktop's dialog.
constexpr std::chrono::minutes kAnswerWait{2};

class PortalInput final : public Input {
public:
    PortalInput(std::shared_ptr<RemoteDesktop> desktop, bool keyboards_readable)
        : desktop_(std::move(desktop)), keyboards_readable_(keyboards_readable) {}

    std::unique_ptr<CursorProbe> open_cursor_probe() override { return std::make_unique<common::NoCursor>(); }
    std::unique_ptr<KeyStateReader> open_key_reader() override {
        // Readability was tested once, in create(): a permission given later counts only for a new
        // backend.
        if (!keyboards_readable_) return std::make_unique<common::NoKeys>();
        return std::make_unique<kernel::EvdevKeyReader>(kernel::open_device_source());
    }

    BuiltInjector build_injector(const InjectorRequest& request) override {
        // Each early return hands this back, so the caller gets a working object even when the run
        // is refused.
        BuiltInjector nothing{std::make_unique<common::NoInjector>(), InputPath::Portal};
        if (gate_->closed()) return nothing;
        // Blocks the caller for up to two minutes, but returns at once when the session is already
        // settled. Opening therefore means that the time ran out; the dialog stays open and a
        // later run can still use its answer.
        switch (desktop_->settle(kAnswerWait)) {
        case RemoteDesktop::State::Ready:
            break;
        case RemoteDesktop::State::Opening:
            nothing.refused = "the desktop's dialog asking to allow remote control has not been answered";
            return nothing;
        case RemoteDesktop::State::Refused:
        case RemoteDesktop::State::Closed:
            // The reason is read before reopen(), because the new attempt replaces it when it
            // settles. reopen() only wakes the session's thread, so this run ends here and the
            // next one waits in settle().
            nothing.refused = desktop_->why() + "; the desktop asks again now: allow it, then start again";
            desktop_->reopen();
            return nothing;
        }
        // The grant may cover one device only: with just the pointer allowed, a click run goes on
        // and a key run is refused.
        const std::uint32_t needed = request.key ? kKeyboard : kPointer;
        if ((desktop_->devices() & needed) == 0) {
            nothing.refused = request.key ? "the desktop allowed no keyboard" : "the desktop allowed no pointer";
            return nothing;
        }
        // GNOME takes a session's clicks only once its pointer has moved by a
        // whole pixel (mutter 48: none at all otherwise; the session's own
        // first motion may be lost as the compositor makes its pointer): over
        // and back before every run, so the pointer stays put.
        desktop_->motion(1, 0);
        desktop_->motion(-1, 0);
        // The strokes queue behind the two motions and events go out one at a time, so the first
        // press cannot overtake them.
        return {make_injector(gate_, desktop_, run_strokes(request)), InputPath::Portal};
    }
    KeySet held_keys() override { return gate_->held_keys(); }
    void release_held_input() override { gate_->close_and_release(); }
    bool reads_cursor() const noexcept override { return false; }
    InputFacts facts() const override {
        InputFacts f;
        f.hotkey_everywhere = keyboards_readable_;
        f.hotkey_from_devices = true;
        f.desktop_portal = true;
        return f;
    }

private:
    std::shared_ptr<RemoteDesktop> desktop_;
    const bool keyboards_readable_;
    // Each injector keeps a share, so the gate is still there when it leaves.
    std::shared_ptr<common::InputGate> gate_ = std::make_shared<common::InputGate>();
};

}  // namespace

std::shared_ptr<Input> create(std::string& why) {
    lock::Bus bus = lock::connect_session_bus();
    // A missing bus needs no check of its own: probe() gives the reason for it too.
    const std::optional<Offer> offer = probe(bus.get(), why);
    if (!offer) return nullptr;
    auto desktop = std::make_shared<RemoteDesktop>(std::move(bus), *offer, RestoreToken(RestoreToken::default_path()));
    std::string keyboards_why;
    return std::make_shared<PortalInput>(std::move(desktop), kernel::keyboard_readable(keyboards_why));
}

}  // namespace strikeloom::portal
