// An EGL driver for libglvnd that has a display and nothing to draw with.
//
// The page renders on the CPU, yet WebKit's web process opens an EGL display
// as it starts and aborts without one. With Mesa that display costs the web
// process the whole GL driver (without a GPU, the software renderer and
// LLVM: about 28 MiB and 70 to 120 ms before the page can load) for a
// display it never draws with. Given this driver alone, the web process
// gets a surfaceless display that initialises, offers no configurations and
// makes no contexts, so anything that would draw with GL finds it cannot
// and draws without it.
//
// libglvnd loads it from its manifest (egl-none.json beside it) when
// __EGL_VENDOR_LIBRARY_FILENAMES names that manifest; the program does so
// only for the web process it starts with the page.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <glvnd/libeglabi.h>

#include <cstring>

namespace {

// Client extensions: what a caller looks for before asking for a
// surfaceless display.
constexpr const char* kClientExtensions = "EGL_EXT_platform_base EGL_KHR_platform_base EGL_MESA_platform_surfaceless";

thread_local EGLint last_error = EGL_SUCCESS;

// The one display; its address is its handle.
int the_display;

EGLDisplay display_handle() { return &the_display; }

bool is_ours(EGLDisplay display) { return display == display_handle(); }

EGLBoolean failure(EGLint error) {
    last_error = error;
    return EGL_FALSE;
}

EGLBoolean checked(EGLDisplay display) {
    if (!is_ours(display)) return failure(EGL_BAD_DISPLAY);
    last_error = EGL_SUCCESS;
    return EGL_TRUE;
}

EGLDisplay get_platform_display(EGLenum platform, void* native_display, const EGLAttrib*) {
    if (platform != EGL_PLATFORM_SURFACELESS_MESA || native_display != EGL_DEFAULT_DISPLAY) return EGL_NO_DISPLAY;
    return display_handle();
}

EGLBoolean supports_api(EGLenum api) { return api == EGL_OPENGL_ES_API || api == EGL_OPENGL_API; }

const char* vendor_string(int name) {
    return name == __EGL_VENDOR_STRING_PLATFORM_EXTENSIONS ? "EGL_MESA_platform_surfaceless" : nullptr;
}

EGLBoolean EGLAPIENTRY initialize(EGLDisplay display, EGLint* major, EGLint* minor) {
    if (!checked(display)) return EGL_FALSE;
    if (major) *major = 1;
    if (minor) *minor = 5;
    return EGL_TRUE;
}

EGLBoolean EGLAPIENTRY terminate(EGLDisplay display) { return checked(display); }

const char* EGLAPIENTRY query_string(EGLDisplay display, EGLint name) {
    if (display == EGL_NO_DISPLAY) {
        if (name == EGL_EXTENSIONS) return kClientExtensions;
        last_error = EGL_BAD_DISPLAY;
        return nullptr;
    }
    if (!checked(display)) return nullptr;
    switch (name) {
    case EGL_VENDOR:
        return "Strikeloom (no rendering)";
    case EGL_VERSION:
        return "1.5";
    case EGL_EXTENSIONS:
        return "";
    case EGL_CLIENT_APIS:
        return "OpenGL OpenGL_ES";
    default:
        last_error = EGL_BAD_PARAMETER;
        return nullptr;
    }
}

// No configurations, so no surfaces and no contexts.
EGLBoolean EGLAPIENTRY get_configs(EGLDisplay display, EGLConfig*, EGLint, EGLint* count) {
    if (!checked(display)) return EGL_FALSE;
    if (!count) return failure(EGL_BAD_PARAMETER);
    *count = 0;
    return EGL_TRUE;
}

EGLBoolean EGLAPIENTRY choose_config(EGLDisplay display, const EGLint*, EGLConfig* configs, EGLint size,
                                     EGLint* count) {
    return get_configs(display, configs, size, count);
}

EGLBoolean EGLAPIENTRY get_config_attrib(EGLDisplay display, EGLConfig, EGLint, EGLint*) {
    return is_ours(display) ? failure(EGL_BAD_CONFIG) : failure(EGL_BAD_DISPLAY);
}

EGLContext EGLAPIENTRY create_context(EGLDisplay display, EGLConfig, EGLContext, const EGLint*) {
    failure(is_ours(display) ? EGL_BAD_CONFIG : EGL_BAD_DISPLAY);
    return EGL_NO_CONTEXT;
}

EGLSurface EGLAPIENTRY create_pbuffer_surface(EGLDisplay display, EGLConfig, const EGLint*) {
    failure(is_ours(display) ? EGL_BAD_CONFIG : EGL_BAD_DISPLAY);
    return EGL_NO_SURFACE;
}

EGLSurface EGLAPIENTRY create_pixmap_surface(EGLDisplay display, EGLConfig config, EGLNativePixmapType,
                                             const EGLint* attributes) {
    return create_pbuffer_surface(display, config, attributes);
}

EGLSurface EGLAPIENTRY create_window_surface(EGLDisplay display, EGLConfig config, EGLNativeWindowType,
                                             const EGLint* attributes) {
    return create_pbuffer_surface(display, config, attributes);
}

EGLSurface EGLAPIENTRY create_pbuffer_from_client_buffer(EGLDisplay display, EGLenum, EGLClientBuffer, EGLConfig config,
                                                         const EGLint* attributes) {
    return create_pbuffer_surface(display, config, attributes);
}

// Making nothing current is allowed; anything else names a context or a
// surface that cannot exist.
EGLBoolean EGLAPIENTRY make_current(EGLDisplay display, EGLSurface draw, EGLSurface read, EGLContext context) {
    if (!checked(display)) return EGL_FALSE;
    if (context == EGL_NO_CONTEXT && draw == EGL_NO_SURFACE && read == EGL_NO_SURFACE) return EGL_TRUE;
    return failure(context == EGL_NO_CONTEXT ? EGL_BAD_SURFACE : EGL_BAD_CONTEXT);
}

// Every call that names a context or a surface: there are none.
EGLBoolean EGLAPIENTRY destroy_context(EGLDisplay display, EGLContext) {
    return is_ours(display) ? failure(EGL_BAD_CONTEXT) : failure(EGL_BAD_DISPLAY);
}
EGLBoolean EGLAPIENTRY query_context(EGLDisplay display, EGLContext context, EGLint, EGLint*) {
    return destroy_context(display, context);
}
EGLBoolean EGLAPIENTRY destroy_surface(EGLDisplay display, EGLSurface) {
    return is_ours(display) ? failure(EGL_BAD_SURFACE) : failure(EGL_BAD_DISPLAY);
}
EGLBoolean EGLAPIENTRY query_surface(EGLDisplay display, EGLSurface surface, EGLint, EGLint*) {
    return destroy_surface(display, surface);
}
EGLBoolean EGLAPIENTRY surface_attrib(EGLDisplay display, EGLSurface surface, EGLint, EGLint) {
    return destroy_surface(display, surface);
}
EGLBoolean EGLAPIENTRY swap_buffers(EGLDisplay display, EGLSurface surface) {
    return destroy_surface(display, surface);
}
EGLBoolean EGLAPIENTRY copy_buffers(EGLDisplay display, EGLSurface surface, EGLNativePixmapType) {
    return destroy_surface(display, surface);
}
EGLBoolean EGLAPIENTRY bind_tex_image(EGLDisplay display, EGLSurface surface, EGLint) {
    return destroy_surface(display, surface);
}
EGLBoolean EGLAPIENTRY swap_interval(EGLDisplay display, EGLint) {
    // Needs a current surface.
    return is_ours(display) ? failure(EGL_BAD_SURFACE) : failure(EGL_BAD_DISPLAY);
}

// Nothing is ever current, so there is nothing to wait for or to release.
EGLBoolean EGLAPIENTRY nothing_to_do() {
    last_error = EGL_SUCCESS;
    return EGL_TRUE;
}
EGLBoolean EGLAPIENTRY wait_native(EGLint) { return nothing_to_do(); }
EGLBoolean EGLAPIENTRY bind_api(EGLenum api) {
    return supports_api(api) ? nothing_to_do() : failure(EGL_BAD_PARAMETER);
}

EGLint EGLAPIENTRY get_error() {
    const EGLint error = last_error;
    last_error = EGL_SUCCESS;
    return error;
}

struct Entry {
    const char* name;
    void* function;
};

template <typename F>
void* entry(F* function) {
    return reinterpret_cast<void*>(function);
}

const Entry kEntries[] = {
    {"eglInitialize", entry(initialize)},
    {"eglTerminate", entry(terminate)},
    {"eglQueryString", entry(query_string)},
    {"eglGetConfigs", entry(get_configs)},
    {"eglChooseConfig", entry(choose_config)},
    {"eglGetConfigAttrib", entry(get_config_attrib)},
    {"eglCreateContext", entry(create_context)},
    {"eglCreatePbufferSurface", entry(create_pbuffer_surface)},
    {"eglCreatePixmapSurface", entry(create_pixmap_surface)},
    {"eglCreateWindowSurface", entry(create_window_surface)},
    {"eglCreatePbufferFromClientBuffer", entry(create_pbuffer_from_client_buffer)},
    {"eglMakeCurrent", entry(make_current)},
    {"eglDestroyContext", entry(destroy_context)},
    {"eglQueryContext", entry(query_context)},
    {"eglDestroySurface", entry(destroy_surface)},
    {"eglQuerySurface", entry(query_surface)},
    {"eglSurfaceAttrib", entry(surface_attrib)},
    {"eglSwapBuffers", entry(swap_buffers)},
    {"eglCopyBuffers", entry(copy_buffers)},
    {"eglBindTexImage", entry(bind_tex_image)},
    {"eglReleaseTexImage", entry(bind_tex_image)},
    {"eglSwapInterval", entry(swap_interval)},
    {"eglWaitGL", entry(nothing_to_do)},
    {"eglWaitClient", entry(nothing_to_do)},
    {"eglWaitNative", entry(wait_native)},
    {"eglReleaseThread", entry(nothing_to_do)},
    {"eglBindAPI", entry(bind_api)},
    {"eglGetError", entry(get_error)},
};

void* get_proc_address(const char* name) {
    for (const Entry& e : kEntries)
        if (std::strcmp(e.name, name) == 0) return e.function;
    return nullptr;
}

// No GL functions and no EGL extension functions to dispatch.
void* get_dispatch_address(const char*) { return nullptr; }
void set_dispatch_index(const char*, int) {}

}  // namespace

extern "C" __attribute__((visibility("default"))) EGLBoolean __egl_Main(uint32_t version, const __EGLapiExports*,
                                                                        __EGLvendorInfo*, __EGLapiImports* imports) {
    if (EGL_VENDOR_ABI_GET_MAJOR_VERSION(version) != EGL_VENDOR_ABI_MAJOR_VERSION) return EGL_FALSE;
    std::memset(imports, 0, sizeof *imports);
    imports->getPlatformDisplay = get_platform_display;
    imports->getSupportsAPI = supports_api;
    imports->getVendorString = vendor_string;
    imports->getProcAddress = get_proc_address;
    imports->getDispatchAddress = get_dispatch_address;
    imports->setDispatchIndex = set_dispatch_index;
    return EGL_TRUE;
}
