#include "app/view/side_buttons.h"

#include <string>

namespace strikeloom::app {
namespace {

// The page's button number of an X side button, or -1.
int page_button(guint button) {
    if (button == 8) return 3;
    if (button == 9) return 4;
    return -1;
}

std::string flag(bool on) { return on ? "true" : "false"; }

gboolean on_button(GtkWidget* widget, GdkEventButton* event, gpointer) {
    const int button = page_button(event->button);
    if (button < 0) return FALSE;
    if (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE) return TRUE;
    const bool press = event->type == GDK_BUTTON_PRESS;
    const int x = static_cast<int>(event->x);
    const int y = static_cast<int>(event->y);
    const std::string init = "{bubbles: true, cancelable: true, composed: true, button: " + std::to_string(button) +
                             ", clientX: " + std::to_string(x) + ", clientY: " + std::to_string(y) +
                             ", ctrlKey: " + flag((event->state & GDK_CONTROL_MASK) != 0) +
                             ", shiftKey: " + flag((event->state & GDK_SHIFT_MASK) != 0) +
                             ", altKey: " + flag((event->state & GDK_MOD1_MASK) != 0) + "}";
    std::string script = "(() => { const at = document.elementFromPoint(" + std::to_string(x) + ", " +
                         std::to_string(y) + ") || document.documentElement; const init = " + init + ";";
    script +=
        press
            ? " at.dispatchEvent(new MouseEvent('mousedown', init));"
            : " at.dispatchEvent(new MouseEvent('mouseup', init)); at.dispatchEvent(new MouseEvent('auxclick', init));";
    script += " })()";
    webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(widget), script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                        nullptr);
    return TRUE;
}

}  // namespace

void forward_side_buttons(WebKitWebView* view) {
    g_signal_connect(view, "button-press-event", G_CALLBACK(on_button), nullptr);
    g_signal_connect(view, "button-release-event", G_CALLBACK(on_button), nullptr);
}

}  // namespace strikeloom::app
