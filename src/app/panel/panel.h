// The program's presence in the panel: a StatusNotifierItem on the session
// bus (panel_icon.h) and, while the bus has no watcher for those, an icon
// in an X11 system tray (tray_icon.h). Both show what `look` tells, looked
// at every kLookMs.
#pragma once

#include <functional>
#include <memory>
#include <span>

#include "app/panel/panel_face.h"
#include "app/panel/panel_icon.h"
#include "app/panel/panel_menu.h"
#include "app/panel/tray_icon.h"
#include "app/shell/embedded_file.h"

namespace strikeloom::app {

class Panel {
public:
    static constexpr guint kLookMs = 200;

    Panel(std::span<const EmbeddedFile> images, PanelActions actions, std::function<PanelFace()> look);
    ~Panel();
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;

    // Whether a panel or a tray shows the program's icon now.
    bool shown() const;

private:
    void follow();

    std::span<const EmbeddedFile> images_;
    PanelActions actions_;
    std::function<PanelFace()> look_;
    std::unique_ptr<PanelIcon> item_;
    std::unique_ptr<TrayIcon> tray_;
    guint timer_ = 0;
};

}  // namespace strikeloom::app
