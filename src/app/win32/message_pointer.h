// Win32 hands pointers to a window procedure as integers (an LPARAM, a
// window's user data): the one place here where they become pointers again.
#pragma once

#include <windows.h>

namespace strikeloom::app {

template <class T>
T* message_pointer(LONG_PTR value) {
    return reinterpret_cast<T*>(value);  // NOLINT(performance-no-int-to-ptr): Win32 passes the pointer as an integer
}

// The object a window procedure keeps in its window's user data.
template <class T>
T* window_object(HWND window) {
    return message_pointer<T>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

}  // namespace strikeloom::app
