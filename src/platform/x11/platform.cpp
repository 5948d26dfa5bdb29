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
    // The hotkey watcher's connection and the first run's are opened here,
    // on the thread that creates the backend, before the program starts any
    // other: opened on the watcher's thread they raced the window program's
    // start-up twice over. XOpenDisplay reads the environment (DISPLAY,
    // XAUTHORITY), which the web view's set-up changes meanwhile (a getenv
    // beside a setenv crashed the program now and then); and it holds Xlib's
    // global lock until the server has answered, which a server grabbed by
    // GDK (as it looks for the window under the pointer, for a tooltip, and
    // then needs that lock) never does.
    X11Input(Connection anchor, bool through_xwayland, bool kernel_keys)
        : anchor_(std::move(anchor)),
          key_connection_(Connection::open()),
          xwayland_(through_xwayland),
          kernel_keys_(kernel_keys) {
        pool_->fill();
    }

    std::unique_ptr<CursorProbe> open_cursor_probe() override {
        return x11::open_cursor_probe(confirmed(pool_->take()));
    }
    // On the watcher's thread: the connection opened at start-up, once.
    std::unique_ptr<KeyStateReader> open_key_reader() override {
        Connection connection = std::exchange(key_connection_, Connection{});
        return x11::open_key_reader(connection ? std::move(connection) : Connection::open());
    }
    BuiltInjector build_injector(const InjectorRequest& request) override {
        BuiltInjector built = x11::build_injector(gate_, request, confirmed(pool_->take()));
        built.injector = std::make_unique<RefillingInjector>(std::move(built.injector), pool_);
        // Kernel input reaches the whole desktop; XTest only the server's own windows.
        if (built.path != InputPath::Kernel && xwayland_) built.reach = Reach::X11Windows;
        return built;
    }
    KeySet held_keys() override { return gate_->held_keys(); }
    // On a connection of the run's thread, opened for the question.
    std::optional<std::vector<ScreenRect>> monitors() override {
        const Connection connection = confirmed(Connection::open());
        if (!connection) return std::nullopt;
        return x11::monitors(connection.get(), connection.root());
    }
    // On a connection opened for the question, as monitors().
    std::optional<ScreenPoint> primary_corner() override {
        const Connection connection = confirmed(Connection::open());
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
    // A connection that could not be opened to a server that this backend
    // reached at start-up most often means that the server has gone; then
    // the connection kept since start-up breaks when asked, and the process
    // ends as it does whenever its server goes (Connection::open). A server
    // still there (which refused one more client) answers, and the caller
    // goes on without the connection as before. Without this, a run begun
    // just before the server went, before any connection of the process
    // was open, pressed nothing for ever and the process never ended.
    Connection confirmed(Connection connection) {
        if (!connection) XSync(anchor_.get(), False);
        return connection;
    }

    const Connection anchor_;    // opened at start-up, idle but for confirmed()
    Connection key_connection_;  // the hotkey watcher's, until it takes it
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
    Connection probe = Connection::open();
    if (!probe) {
        why = std::string("cannot open display ") + name;
        return nullptr;
    }
    if (!has_xtest(probe.get())) {
        why = std::string("display ") + name + " has no XTest extension";
        return nullptr;
    }
    std::string no_kernel_keys;
    return std::make_shared<X11Input>(std::move(probe), through_xwayland, kernel::uinput_available(no_kernel_keys));
}

}  // namespace strikeloom::x11
