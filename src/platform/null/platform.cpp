/*
 * Stands in where no input can or should be sent: the probe, key reader and injector it hands out
 * are the shared do-nothing ones. The two values given to create() stay fixed for the object's
 * life and change only what facts() reports, so a caller has to read the facts to tell a dry run
 * from a backend that was taken for want of another.
 */
#include "platform/null/platform.h"

#include <utility>

#include "platform/common/no_input.h"

namespace strikeloom::null {
namespace {

class NullInput final : public Input {
public:
    NullInput(bool dry_run, std::string why) : dry_run_(dry_run), why_(std::move(why)) {}

    std::unique_ptr<CursorProbe> open_cursor_probe() override { return std::make_unique<common::NoCursor>(); }
    std::unique_ptr<KeyStateReader> open_key_reader() override { return std::make_unique<common::NoKeys>(); }
    BuiltInjector build_injector(const InjectorRequest&) override {
        // Building succeeds and gives no reason for a refusal; Reach::Nowhere is what marks the
        // result.
        return {std::make_unique<common::NoInjector>(), InputPath::Normal, Reach::Nowhere};
    }
    KeySet held_keys() override { return {}; }
    void release_held_input() override {}
    // It has no cursor to read: its failsafes cannot watch one.
    bool reads_cursor() const noexcept override { return false; }
    InputFacts facts() const override {
        InputFacts f;
        f.reach = Reach::Nowhere;
        f.dry_run = dry_run_;
        f.why_nowhere = why_;
        return f;
    }

private:
    const bool dry_run_;
    const std::string why_;
};

}  // namespace

std::shared_ptr<Input> create(bool dry_run, std::string why) {
    return std::make_shared<NullInput>(dry_run, std::move(why));
}

}  // namespace strikeloom::null
