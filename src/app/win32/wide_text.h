// UTF-8 to UTF-16 and back, for the Windows API's strings.
#pragma once

#include <string>
#include <string_view>

namespace strikeloom::app {

std::wstring to_wide(std::string_view text);
std::string to_utf8(std::wstring_view text);

}  // namespace strikeloom::app
