#include "app/view/web_view.h"

#include <memory>
#include <optional>
#include <string>

#include "app/app_identity.h"
#include "app/shell/glib_ptr.h"
#include "app/shell/scoped_env.h"
#include "app/storage/settings_file.h"
#include "app/view/origin.h"
#include "app/view/page_scheme.h"

namespace strikeloom::app {
namespace {

GObjectPtr<WebKitWebContext> create_context(std::span<const EmbeddedFile> page) {
    // Local storage lives here and survives restarts.
    GCharPtr data_dir(g_build_filename(g_get_user_data_dir(), kDataFolder, nullptr));
    GCharPtr cache_dir(g_build_filename(g_get_user_cache_dir(), kDataFolder, nullptr));
    make_private_folder(cache_dir.get());
    const auto data = adopt(webkit_website_data_manager_new("base-data-directory", data_dir.get(),
                                                            "base-cache-directory", cache_dir.get(), nullptr));
    // WebKit's memory-pressure monitor reads the machine's memory figures
    // every second or so from a thread of this process, for ever: most of
    // what an idle, minimised window would cost. The page is one small
    // document that stays far below any limit it would enforce, so it is
    // off, unless the user's environment says otherwise. (Read once, when
    // the first context is made.)
    g_setenv("WEBKIT_DISABLE_MEMORY_PRESSURE_MONITOR", "1", FALSE);
    // The page's scripts are small and mostly wait for the next status: the
    // interpreter and the baseline compiler are all they ever need. The
    // optimising tiers would only add their compiler threads and code
    // (about 8 MiB of the web process). Read by the web process as it
    // starts; a setting of the user's wins.
    g_setenv("JSC_useDFGJIT", "false", FALSE);
    g_setenv("JSC_useFTLJIT", "false", FALSE);
    auto context =
        adopt(WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data.get(), nullptr)));
    // No page cache and no disk cache to speak of: one document, served
    // from the program's own memory.
    webkit_web_context_set_cache_model(context.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    register_page_scheme(context.get(), page);
    return context;
}

void inject_scripts(WebKitUserContentManager* manager, std::span<const EmbeddedFile> scripts) {
    const std::string own = page_uri("*");
    const char* const allow[] = {own.c_str(), nullptr};
    for (const EmbeddedFile& file : scripts) {
        if (!file.path.starts_with("inject/") || !file.path.ends_with(".js")) continue;
        const std::optional<std::string> source = decompress(file);
        if (!source) {
            g_warning("the shell's script %.*s is damaged", static_cast<int>(file.path.size()), file.path.data());
            continue;
        }
        WebKitUserScript* script = webkit_user_script_new(source->c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                          WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
        webkit_user_content_manager_add_script(manager, script);
        webkit_user_script_unref(script);
    }
}

void configure(WebKitSettings* settings) {
    // A settings page draws boxes and text: none of WebKit's media, 3D or
    // real-time machinery is loaded for it, and it renders without the GPU
    // (GPU compositing costs a GL context per process, and under a desktop
    // without a GPU a software one, for no visible gain here).
    webkit_settings_set_enable_webgl(settings, FALSE);
    webkit_settings_set_enable_2d_canvas_acceleration(settings, FALSE);
    webkit_settings_set_enable_webaudio(settings, FALSE);
    webkit_settings_set_enable_media(settings, FALSE);
    webkit_settings_set_enable_media_stream(settings, FALSE);
    webkit_settings_set_enable_mediasource(settings, FALSE);
    webkit_settings_set_enable_encrypted_media(settings, FALSE);
    webkit_settings_set_enable_media_capabilities(settings, FALSE);
    webkit_settings_set_enable_webrtc(settings, FALSE);
    webkit_settings_set_enable_html5_database(settings, FALSE);
    webkit_settings_set_enable_page_cache(settings, FALSE);
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
    webkit_settings_set_user_agent_with_application_details(settings, "Strikeloom", kVersion);
}

// Only editable fields and selections keep the context menu (cut, copy,
// paste); elsewhere it would only offer reloading and going back.
gboolean on_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult* hit, gpointer) {
    const guint context = webkit_hit_test_result_get_context(hit);
    const bool editing = context & (WEBKIT_HIT_TEST_RESULT_CONTEXT_EDITABLE | WEBKIT_HIT_TEST_RESULT_CONTEXT_SELECTION);
    return editing ? FALSE : TRUE;
}

void drop_gl_notice(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer) {
    if (message && g_str_has_prefix(message, "Disabled hardware acceleration because GTK failed to initialize GL"))
        return;
    g_log_default_handler(domain, level, message, nullptr);
}

}  // namespace

GtkWidget* create_web_view(std::span<const EmbeddedFile> page, std::span<const EmbeddedFile> shell, bool gl_off) {
    // The page renders without the GPU (configure), so WebKit draws it in
    // the web process and hands the program finished images. With GDK's
    // OpenGL off, WebKit would still open an EGL display here, loading the
    // GL driver (without a GPU, Mesa's software renderer and LLVM: about
    // 24 MiB and 100 ms before the web process can start) for nothing.
    // So libglvnd's list of EGL drivers is empty for this process while
    // WebKit sets up here: it finds no EGL display and does without. The
    // list is back before the web process starts (gl_free_start.h). Its
    // notice that GTK has no OpenGL is expected, and not shown.
    std::optional<ScopedEnv> no_egl;
    if (gl_off) {
        g_log_set_handler(nullptr, G_LOG_LEVEL_WARNING, drop_gl_notice, nullptr);
        no_egl.emplace(kEglVendorsVariable, "/dev/null/none.json");
    }
    const auto context = create_context(page);
    const auto manager = adopt(webkit_user_content_manager_new());
    inject_scripts(manager.get(), shell);
    GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.get(),
                                              "user-content-manager", manager.get(), nullptr));
    configure(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)));
    const GdkRGBA background{15 / 255.0, 15 / 255.0, 15 / 255.0, 1.0};
    webkit_web_view_set_background_color(WEBKIT_WEB_VIEW(view), &background);
    g_signal_connect(view, "context-menu", G_CALLBACK(on_context_menu), nullptr);
    return view;
}

}  // namespace strikeloom::app
