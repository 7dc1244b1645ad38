// Precision rules of the computation: every stored real is a 32-bit float,
// every formula is evaluated in double from the float operands, and a value is
// rounded to float where it is stored. Real-to-integer conversion truncates.
#pragma once

#include <cstdint>

namespace ionbelt {

using real = float;  // what is stored: record fields and routine variables

// Rounds a double result to the stored precision (nearest, ties to even).
inline real store(double value) { return static_cast<real>(value); }

// Widens a stored value so that a formula is evaluated in double.
inline double D(real value) { return static_cast<double>(value); }

// Truncates toward zero; NaN or a value beyond the 32-bit range gives INT32_MIN.
// The truncation comes first, so 2147483647.5 gives 2147483647.
std::int32_t to_int32(double value);

}  // namespace ionbelt
