#include "app/panel/panel.h"

#include <utility>

namespace strikeloom::app {

Panel::Panel(std::span<const EmbeddedFile> images, PanelActions actions, std::function<PanelFace()> look)
    : images_(images), actions_(std::move(actions)), look_(std::move(look)), item_(PanelIcon::offer(images, actions_)) {
    follow();
    timer_ = g_timeout_add(
        kLookMs,
        [](gpointer self) -> gboolean {
            static_cast<Panel*>(self)->follow();
            return G_SOURCE_CONTINUE;
        },
        this);
}

Panel::~Panel() {
    if (timer_) g_source_remove(timer_);
}

bool Panel::shown() const { return (item_ && item_->shown()) || (tray_ && tray_->shown()); }

// The tray's icon only while no watcher takes the StatusNotifierItem: a
// panel that shows both would show the program twice.
void Panel::follow() {
    const bool tray_wanted = !item_ || item_->no_watcher();
    if (tray_wanted && !tray_) {
        PanelActions tray_actions = actions_;
        tray_ = std::make_unique<TrayIcon>(images_, std::move(tray_actions));
    } else if (!tray_wanted && tray_) {
        tray_.reset();
    }
    const PanelFace face = look_ ? look_() : PanelFace{};
    if (item_) item_->show(face);
    if (tray_) tray_->show(face);
}

}  // namespace strikeloom::app
