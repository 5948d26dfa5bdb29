#include "platform/x11/platform.h"

#include <cstdlib>
#include <utility>

#include "platform/common/input_gate.h"
#include "platform/kernel/uinput_device.h"
#include "platform/x11/connection.h"
#include "platform/x11/connection_pool.h"
#include "platform/x11/cursor.h"
#include "platform/x11/injector.h"
#include "platform/x11/key_state.h"
#include "platform/x11/screen.h"

namespace strikeloom::x11 {
namespace {

// A run's injector that, once it is closed, opens the connections for the
// next run (on the run's thread, after its last click).
class RefillingInjector final : public Injector {
public:
    RefillingInjector(std::unique_ptr<Injector> inner, std::shared_ptr<ConnectionPool> pool)
        : inner_(std::move(inner)), pool_(std::move(pool)) {}
    ~RefillingInjector() override {
        inner_.reset();
        pool_->fill();
    }
    RefillingInjector(const RefillingInjector&) = delete;
    RefillingInjector& operator=(const RefillingInjector&) = delete;

    void press() override { inner_->press(); }
    void release() override { inner_->release(); }
    void click() override { inner_->click(); }
    bool move_to(const ScreenPoint& point) override { return inner_->move_to(point); }

private:
    std::unique_ptr<Injector> inner_;
    std::shared_ptr<ConnectionPool> pool_;
};

class X11Input final : public Input {
public:
    X11Input(bool through_xwayland, bool kernel_keys) : xwayland_(through_xwayland), kernel_keys_(kernel_keys) {}

    std::unique_ptr<CursorProbe> open_cursor_probe() override { return x11::open_cursor_probe(pool_->take()); }
    // On the watcher's thread at start-up: the first run's connections are
    // opened there too.
    std::unique_ptr<KeyStateReader> open_key_reader() override {
        auto keys = x11::open_key_reader();
        pool_->fill();
        return keys;
    }
    BuiltInjector build_injector(const InjectorRequest& request) override {
        BuiltInjector built = x11::build_injector(gate_, request, pool_->take());
        built.injector = std::make_unique<RefillingInjector>(std::move(built.injector), pool_);
        // Kernel input reaches the whole desktop; XTest only the server's own windows.
        if (built.path != InputPath::Kernel && xwayland_) built.reach = Reach::X11Windows;
        return built;
    }
    KeySet held_keys() override { return gate_->held_keys(); }
    // On a connection of the run's thread, opened for the question.
    std::optional<std::vector<ScreenRect>> monitors() override {
        const Connection connection = Connection::open();
        if (!connection) return std::nullopt;
        return x11::monitors(connection.get(), connection.root());
    }
    // On a connection opened for the question, as monitors().
    std::optional<ScreenPoint> primary_corner() override {
        const Connection connection = Connection::open();
        if (!connection) return std::nullopt;
        return x11::primary_corner(connection.get(), connection.root());
    }
    // Opens no connection of its own and must not be called from a signal
    // handler (the shell calls it from its main loop).
    void release_held_input() override { gate_->close_and_release(); }

    // Through XWayland the server sees the pointer and the keys only while
    // they are over or in one of its own windows.
    bool reads_cursor() const noexcept override { return !xwayland_; }
    InputFacts facts() const override {
        InputFacts f;
        f.hotkey_everywhere = !xwayland_;
        f.kernel_input = kernel_keys_;
        f.reach = xwayland_ ? Reach::X11Windows : Reach::Desktop;
        return f;
    }

private:
    const bool xwayland_;
    const bool kernel_keys_;  // /dev/uinput could be written when the backend started
    std::shared_ptr<common::InputGate> gate_ = std::make_shared<common::InputGate>();
    std::shared_ptr<ConnectionPool> pool_ = std::make_shared<ConnectionPool>();
};

}  // namespace

std::shared_ptr<Input> create(std::string& why, bool through_xwayland) {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') {
        why = "no display (DISPLAY is not set)";
        return nullptr;
    }
    const Connection probe = Connection::open();
    if (!probe) {
        why = std::string("cannot open display ") + name;
        return nullptr;
    }
    if (!has_xtest(probe.get())) {
        why = std::string("display ") + name + " has no XTest extension";
        return nullptr;
    }
    std::string no_kernel_keys;
    return std::make_shared<X11Input>(through_xwayland, kernel::uinput_available(no_kernel_keys));
}

}  // namespace strikeloom::x11
