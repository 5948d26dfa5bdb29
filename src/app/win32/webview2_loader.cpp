#include "app/win32/webview2_loader.h"

namespace strikeloom::app {

CreateEnvironment load_webview2_loader() {
    static const CreateEnvironment create = []() -> CreateEnvironment {
        HMODULE module = LoadLibraryExW(kWebView2LoaderName, nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR);
        if (module == nullptr) return nullptr;
        // The documented way from a procedure address to its type.
        return reinterpret_cast<CreateEnvironment>(
            reinterpret_cast<void*>(GetProcAddress(module, "CreateCoreWebView2EnvironmentWithOptions")));
    }();
    return create;
}

}  // namespace strikeloom::app
