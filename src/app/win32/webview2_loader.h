// WebView2's loader, WebView2Loader.dll, loaded at run time from the
// program's own folder only (never the current folder or PATH, where anyone
// could put a DLL of that name), and kept for the life of the process.
#pragma once

#include <windows.h>

#include <WebView2.h>

namespace strikeloom::app {

using CreateEnvironment = HRESULT(STDAPICALLTYPE*)(PCWSTR browser_folder, PCWSTR user_data_folder,
                                                   ICoreWebView2EnvironmentOptions* options,
                                                   ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done);

inline constexpr const wchar_t* kWebView2LoaderName = L"WebView2Loader.dll";

// CreateCoreWebView2EnvironmentWithOptions from the loader, or null when the
// loader is not beside the program (or lacks it).
CreateEnvironment load_webview2_loader();

}  // namespace strikeloom::app
