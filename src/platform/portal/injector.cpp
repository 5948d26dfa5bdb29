/*
 * Turns one run's request into lists of portal events and replays them at each press and release.
 * run_strokes() works the lists out once, before the run, so the injector only has to send them in
 * order and note what is down. From its constructor to its destructor the injector is a member of
 * the gate, through which its held keys can be listed and let go from outside the run.
 */
#include "platform/portal/injector.h"

#include <optional>
#include <utility>

#include "platform/common/key_strokes.h"
#include "platform/kernel/evdev_codes.h"
#include "platform/kernel/vk_keys.h"

namespace strikeloom::portal {
namespace {

class PortalInjector final : public Injector, public common::InputGate::Member {
public:
    // `held_` is built from the member `strokes_`, not the parameter, which is already moved from;
    // `strokes_` must therefore stay declared before it. Joining comes last, when the members the
    // gate may ask about exist.
    PortalInjector(std::shared_ptr<common::InputGate> gate, std::shared_ptr<RemoteDesktop> desktop, RunStrokes strokes)
        : gate_(std::move(gate)), desktop_(std::move(desktop)), strokes_(std::move(strokes)), held_(strokes_.held) {
        gate_->join(*this);
    }
    ~PortalInjector() override {
        // Leaving comes first, so that the gate no longer reaches an object that is going away.
        gate_->leave(*this);
        if (held_.down()) send(strokes_.release, false);
    }
    PortalInjector(const PortalInjector&) = delete;
    PortalInjector& operator=(const PortalInjector&) = delete;

    void press() override {
        gate_->pass([&] {
            send(strokes_.press, true);
            held_.pressed();
        });
    }
    void release() override {
        gate_->pass([&] {
            send(strokes_.release, false);
            held_.released(common::HeldInput::Clock::now());
        });
    }
    // Touches `held_` without pass(), so the gate's guard must already cover the call. The flush
    // waits until the queued events have gone out, since a release still in the queue would be
    // lost if the process ended.
    void release_held() override {
        if (held_.down()) send(strokes_.release, false);
        held_.released(common::HeldInput::Clock::now());
        desktop_->flush();
    }
    void add_held_keys(KeySet& keys, common::HeldInput::Clock::time_point now) const override {
        held_.add_keys(keys, now);
    }

private:
    void send(const std::vector<Stroke>& strokes, bool down) {
        for (const Stroke& s : strokes) {
            switch (s.kind) {
            case Stroke::Kind::Button:
                desktop_->button(static_cast<std::uint16_t>(s.code), down);
                break;
            case Stroke::Kind::Key:
                desktop_->key(static_cast<std::uint16_t>(s.code), down);
                break;
            case Stroke::Kind::Keysym:
                desktop_->keysym(s.code, down);
                break;
            }
        }
    }

    std::shared_ptr<common::InputGate> gate_;
    std::shared_ptr<RemoteDesktop> desktop_;
    const RunStrokes strokes_;
    common::HeldInput held_;  // guarded by the gate
};

// A key by its Linux code, or by its keysym where it has none.
std::optional<Stroke> key_stroke(std::uint32_t vk) {
    // Zero means "none" in both tables, and the keysym is tried only when there is no code.
    if (const std::uint16_t code = kernel::key_code(vk); code != 0) return Stroke{Stroke::Kind::Key, code};
    if (const std::uint32_t keysym = kernel::keysym_of(vk); keysym != 0) return Stroke{Stroke::Kind::Keysym, keysym};
    return std::nullopt;
}

}  // namespace

RunStrokes run_strokes(const InjectorRequest& request) {
    RunStrokes strokes;
    if (!request.key) {
        const Stroke button{Stroke::Kind::Button, kernel::button_code(request.button)};
        strokes.press.push_back(button);
        strokes.release.push_back(button);
        return strokes;
    }
    // Checked before Shift comes in: otherwise an upper-case request for a key that cannot be sent
    // would still press and release Shift alone. With empty lists a press sends nothing.
    if (!key_stroke(request.key_vk)) return strokes;
    const common::KeyStrokes keys = common::key_strokes(request.key_vk, request.upper);
    for (const std::uint32_t vk : keys.press_list()) {
        if (const std::optional<Stroke> s = key_stroke(vk)) {
            strokes.press.push_back(*s);
            // Only keys that are really sent count as held. With Shift around a letter, both go
            // into `held`, and a click is four events: two down, two up.
            strokes.held.add(vk);
        }
    }
    for (const std::uint32_t vk : keys.release_list()) {
        if (const std::optional<Stroke> s = key_stroke(vk)) strokes.release.push_back(*s);
    }
    return strokes;
}

std::unique_ptr<Injector> make_injector(std::shared_ptr<common::InputGate> gate, std::shared_ptr<RemoteDesktop> desktop,
                                        RunStrokes strokes) {
    return std::make_unique<PortalInjector>(std::move(gate), std::move(desktop), std::move(strokes));
}

}  // namespace strikeloom::portal
