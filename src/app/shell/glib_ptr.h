// Owning pointers for GLib's kinds of memory: GObject references, g_free'd
// blocks, GError, and anything with its own free function.
#pragma once

#include <glib-object.h>

#include <memory>

namespace strikeloom::app {

struct GObjectUnref {
    void operator()(gpointer object) const noexcept {
        if (object) g_object_unref(object);
    }
};
// Holds one reference of a GObject.
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GFree {
    void operator()(gpointer block) const noexcept { g_free(block); }
};
using GCharPtr = std::unique_ptr<gchar, GFree>;

struct GBytesUnref {
    void operator()(GBytes* bytes) const noexcept {
        if (bytes) g_bytes_unref(bytes);
    }
};
using GBytesPtr = std::unique_ptr<GBytes, GBytesUnref>;

struct GErrorFree {
    void operator()(GError* error) const noexcept {
        if (error) g_error_free(error);
    }
};
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

// Takes over a reference that the caller already owns.
template <typename T>
GObjectPtr<T> adopt(T* object) noexcept {
    return GObjectPtr<T>(object);
}

// Takes a new reference.
template <typename T>
GObjectPtr<T> share(T* object) noexcept {
    if (object) g_object_ref(object);
    return GObjectPtr<T>(object);
}

}  // namespace strikeloom::app
