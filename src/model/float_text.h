// Decimal text of numbers as std::to_chars writes it, from the C library's
// printf and correctly rounded strtof alone, so that every build writes the
// same bytes whether or not its C++ library has the floating-point
// std::to_chars (libc++ 13, the WebAssembly build's, has none).
#pragma once

#include <charconv>
#include <string>

namespace ionbelt {

// The shortest decimal that reads back to the same single-precision value,
// as std::to_chars(first, last, value) writes it: the fewest significant
// digits, of those the nearest to `value`; plain ("1.8", "550", "0.0001") or
// with an exponent ("1e-05", "2e+20"), whichever is shorter (plain on a tie,
// a large whole number then with its exact digits); "nan", "-nan", "inf",
// "-inf" as such.
std::string shortest_text(float value);

// `value` with `precision` as std::to_chars(first, last, value, format,
// precision) writes it, which the standard defines as printf's: fixed "%.*f",
// scientific "%.*e", general "%.*g" (any other format is taken as general).
std::string precision_text(double value, std::chars_format format, int precision);

}  // namespace ionbelt
