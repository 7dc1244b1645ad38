// Fixed-column notation of the console lines and the report file:
//   real w.d  fixed point, rounded to nearest (ties to even) from the exact value
//   exp w.d   "0.ddd E+ee" form; a negative value that would need w + 1 columns
//             drops its leading 0
//   int w     right-aligned integer
//   text w    the first w characters, blank-padded
// A value that does not fit, and NaN or infinity, fills the field with '*'.
#pragma once

#include <cstdint>
#include <string>

namespace ionbelt {

std::string fmt_real(double value, int w, int d);
std::string fmt_exp(double value, int w, int d);
std::string fmt_int(std::int64_t value, int w);
std::string fmt_text(const char* s, int len, int w);
std::string blanks(int n);

// Numbers in free text (tables, notes, CSV), locale-free: `digits`
// significant digits ("%.*g"; 9 reads a single-precision value back
// exactly), or `decimals` after the point without padding ("%.*f").
std::string fmt_g(double value, int digits);
std::string fmt_decimals(double value, int decimals);

// Line end of every text line written to a file.
constexpr const char* kFileEol = "\r\n";

}  // namespace ionbelt
