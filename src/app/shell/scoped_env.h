// An environment variable of the program's own, set for a while: while it
// lives, NAME has VALUE unless the user had set NAME already (the user's
// setting wins, and nothing is set); when it goes, NAME goes again.
#pragma once

#include <glib.h>

namespace strikeloom::app {

// What the program sets this way to keep GL drivers out of where nothing
// draws with them: GDK's OpenGL, and libglvnd's list of EGL drivers.
inline constexpr const char* kGdkGlVariable = "GDK_GL";
inline constexpr const char* kEglVendorsVariable = "__EGL_VENDOR_LIBRARY_FILENAMES";

class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name), ours_(g_getenv(name) == nullptr) {
        if (ours_) g_setenv(name_, value, TRUE);
    }
    ~ScopedEnv() {
        if (ours_) g_unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    // Whether the value is ours (the user had not set the variable).
    bool ours() const { return ours_; }

private:
    const char* name_;
    bool ours_;
};

}  // namespace strikeloom::app
