// A 64-bit float as JSON text: the shortest digits that read back as the
// same value (std::to_chars), laid out as printf's %g lays them out with up
// to 15 digits before the point: integral values keep ".0" (10.0, not 10),
// exponents have at least two digits and a sign (1e+300, 1e-05), and
// values that are not finite, which JSON cannot hold, are null.
#pragma once

#include <string>

namespace strikeloom {

void append_json_number(std::string& out, double value);

}  // namespace strikeloom
