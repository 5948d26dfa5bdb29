// The window's title, which task bars show for a minimised window too: the
// product's name, and while a run goes on its rate ("Strikeloom — clicking
// 9.8/s").
#pragma once

#include <string>

namespace strikeloom::app {

// `rate` in clicks a second, shown to three significant figures.
std::string window_title(bool running, double rate);

}  // namespace strikeloom::app
