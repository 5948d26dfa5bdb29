#include "platform/windows/interception.h"

#include <windows.h>

namespace strikeloom::windows {
namespace {

using CreateContext = void* (*)();
using DestroyContext = void (*)(void*);
using Send = int (*)(void*, int, const void*, unsigned int);

struct Library {
    HMODULE module = nullptr;
    CreateContext create = nullptr;
    DestroyContext destroy = nullptr;
    Send send = nullptr;
};

template <class Fn>
Fn entry(HMODULE module, const char* name) {
    // The documented way from a procedure address to its type.
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Loaded once, from the program's own folder or the system folder only
// (never the current folder or PATH, where anyone could put a DLL of that
// name), and kept for the life of the process.
const Library& library() {
    static const Library lib = [] {
        Library l;
        l.module = LoadLibraryExW(L"interception.dll", nullptr,
                                  LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (l.module == nullptr) return l;
        l.create = entry<CreateContext>(l.module, "interception_create_context");
        l.destroy = entry<DestroyContext>(l.module, "interception_destroy_context");
        l.send = entry<Send>(l.module, "interception_send");
        if (l.create == nullptr || l.destroy == nullptr || l.send == nullptr) l.create = nullptr;
        return l;
    }();
    return lib;
}

class LibraryContext final : public DriverContext {
public:
    LibraryContext(const Library& lib, void* context) : lib_(lib), context_(context) {}
    ~LibraryContext() override { lib_.destroy(context_); }
    LibraryContext(const LibraryContext&) = delete;
    LibraryContext& operator=(const LibraryContext&) = delete;

    bool send(int device, const DriverKeyStroke& stroke) override {
        return lib_.send(context_, device, &stroke, 1) > 0;
    }

private:
    const Library& lib_;
    void* const context_;
};

}  // namespace

std::unique_ptr<DriverContext> DriverContext::open() {
    const Library& lib = library();
    if (lib.create == nullptr) return nullptr;
    void* context = lib.create();
    if (context == nullptr) return nullptr;
    return std::make_unique<LibraryContext>(lib, context);
}

}  // namespace strikeloom::windows
