// The ranges in which the audible-noise and radio-interference formulas
// hold, and why one level of a profile lies outside them. Beyond them a
// formula still gives a number (119 dB(A) from subconductors that overlap,
// -300 dB(A) from the air absorption of EPRI's -0.02 R kilometres away): such
// a number is no result, and is marked so wherever it is shown.
//   gradient: the maximum surface gradient of a bundle that contributes is
//             not a finite number above 0, or comes from the bundle rule
//             (Markt-Mengele) outside its stated accuracy, s/r below 10 (s the
//             adjacent subconductor spacing, r the subconductor radius);
//   distance: interference only: the antenna more than 100 m from every
//             positive bundle centre (the formulas hold to about 100 m);
//   negative: a level below 0 dB, below the reference of its unit (20 uPa,
//             1 uV/m): only a formula taken far outside its data gives one.
// The noise formulas state no distance bound of their own; far out their level
// falls below 0 dB and is marked as negative.
#pragma once

#include <vector>

#include "corona/corona_bundle.h"
#include "corona/radio_interference.h"

namespace ionbelt::corona {

constexpr double kMinSpacingOverRadius = 10.0;      // s/r from which g_max is accurate to 1-2 %
constexpr double kMaxInterferenceDistance = 100.0;  // D [m] to which the RI formulas hold

enum class OutOfRange { None, Gradient, Distance, Negative };

// "" for None, else "gradient", "distance", "negative".
const char* out_of_range_name(OutOfRange range);

// Whether a bundle's maximum gradient g_max [kV/cm] is one the formulas take:
// finite and above 0, for n = 1 or s/r at least kMinSpacingOverRadius (s the
// adjacent spacing, r the subconductor radius, in one unit).
bool gradient_in_range(double g_max, int n, double s, double r);

// Why the noise `level` [dB(A)] of a profile point lies outside the range:
// Gradient when a bundle of non-zero polarity has gradient_ok false (one flag
// per bundle), Distance for +inf (the receiver at a bundle centre), Negative
// below 0 dB, else None (also for -inf, no energised bundle, and NaN, no
// level at all: neither is a value out of range).
OutOfRange noise_range(const std::vector<CoronaBundle>& bundles,
                       const std::vector<bool>& gradient_ok, double level);

// The same for the interference `level` [dB] at ground position x [m], the
// antenna options.antenna_height above it: Gradient for a positive bundle,
// Distance when every positive bundle is more than kMaxInterferenceDistance
// from the antenna (or for +inf), Negative below 0 dB.
OutOfRange interference_range(const std::vector<CoronaBundle>& bundles,
                              const std::vector<bool>& gradient_ok, double x, double level,
                              const InterferenceOptions& options);

}  // namespace ionbelt::corona
