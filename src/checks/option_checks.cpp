// The checks of option values; see option_checks.h.
#include "checks/option_checks.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "input/free_form.h"

namespace ionbelt {
namespace {

// Decides whether a value given by a user is acceptable and words the refusal; an empty string
// means accepted. Text goes through read_number or check_name first, and a number read that way
// still needs the check of its own option. Several settings with inclusive ends share
// check_between, and the single-value range checks word their message here, printing the value
// with value_text. A frequency of 50 gives "--frequency must be between 0.15 and 30 [MHz], not
// 50". Nothing is stored between calls.
std::string refused(const std::string& name, const std::string& rule, double value) {
  return name + " must be " + rule + ", not " + value_text(value);
}

// An infinity equals its own floor, so without isfinite it would count as whole.
bool whole(double v) { return std::isfinite(v) && std::floor(v) == v; }

}  // namespace

std::string read_number(const std::string& name, const std::string& text, double& value) {
  // The form is tested before the conversion because strtod alone would also take leading blanks,
  // hexadecimal and "nan", and would stop silently at trailing text.
  if (!is_number_text(text)) {
    return name + " must be a decimal number such as 25, -1.5 or 2.2e-12, not " + text_given(text);
  }
  // strtod rounds correctly from the decimal text (C locale: no surface changes it).
  value = std::strtod(text.c_str(), nullptr);
  // A decimal too large for a double has become infinity by now; refusing it is left to the
  // option's range check.
  return "";
}

std::string text_given(const std::string& text) { return text.empty() ? "an empty value" : text; }

// Compares exactly, upper and lower case included, and leaves `problem` untouched on a match. The
// result is a position in the caller's list, so reordering that list changes its meaning.
int check_name(const std::string& option, const std::string& text,
               std::initializer_list<const char*> names, std::string& problem) {
  int i = 0;
  std::string list;
  for (const char* name : names) {
    if (text == name) {
      return i;
    }
    list += (list.empty() ? "" : ", ") + std::string(name);
    ++i;
  }
  problem = option + " must be one of " + list + ", not " + text_given(text);
  return -1;
}

std::string value_text(double value) {
  if (std::isnan(value)) {
    return "nan";
  }
  if (std::isinf(value)) {
    return value > 0 ? "inf" : "-inf";
  }
  char text[64];
  int digits = 1;
  // If no shorter form reads back, the loop ends with digits at 17, which is enough to identify
  // any double. The text is written anew below, so only the digit count matters here.
  for (; digits < 17; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    if (std::strtod(text, nullptr) == value) {
      break;
    }
  }
  // Plain decimals for the magnitudes people write that way.
  const int exponent =
      value == 0.0 ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(value))));
  if (exponent >= -5 && exponent < 15) {
    // Turns significant digits into decimals. 0.15 has 2 digits and exponent -1, giving 2
    // decimals; 30 has 1 digit and exponent 1, giving -1, which is raised to 0 so that "30" is
    // printed.
    const int decimals = digits - 1 - exponent > 0 ? digits - 1 - exponent : 0;
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
  } else {
    std::snprintf(text, sizeof text, "%.*g", digits, value);
  }
  return text;
}

std::string check_limit(const std::string& name, double value, const char* unit) {
  // Infinity is above 0, so it has to be excluded separately. Checks with a finite upper bound,
  // such as check_onset_gradient, need no isfinite: their comparisons already fail for infinity
  // and NaN.
  if (std::isfinite(value) && value > 0.0) {
    return "";
  }
  return refused(name, std::string("a positive number [") + unit + "]", value);
}

std::string check_onset_gradient(const std::string& name, double value) {
  if (value > 0.0 && value <= kMaxOnsetGradient) {
    return "";
  }
  return refused(name, "above 0 and at most " + value_text(kMaxOnsetGradient) + " [kV/cm]", value);
}

std::string check_surface_factor(const std::string& name, double value) {
  if (value > 0.0 && value <= kMaxSurfaceFactor) {
    return "";
  }
  return refused(name, "above 0 and at most " + value_text(kMaxSurfaceFactor), value);
}

std::string check_air_density(const std::string& name, double value) {
  if (value > 0.0 && value <= kMaxAirDensity) {
    return "";
  }
  return refused(name, "above 0 and at most " + value_text(kMaxAirDensity), value);
}

std::string check_between(const std::string& name, double value, double lo, double hi,
                          const char* unit) {
  if (value >= lo && value <= hi) {
    return "";
  }
  const std::string rule = "between " + value_text(lo) + " and " + value_text(hi);
  // The unit is dereferenced, so it must not be null; an empty one, as for the mesh scale, leaves
  // out the brackets.
  return refused(name, *unit != '\0' ? rule + " [" + unit + "]" : rule, value);
}

std::string check_altitude(const std::string& name, double value) {
  return check_between(name, value, kLowestAltitude, kHighestAltitude, "m");
}

std::string check_receiver_height(const std::string& name, double value) {
  return check_between(name, value, kHeightRange[0], kHeightRange[1], "m");
}

std::string check_frequency(const std::string& name, double value) {
  return check_between(name, value, kFrequencyRange[0], kFrequencyRange[1], "MHz");
}

std::string check_wind(const std::string& name, double value) {
  return check_between(name, value, -kMaxWind, kMaxWind, "m/s");
}

std::string check_recombination(const std::string& name, double value) {
  return check_between(name, value, 0.0, kMaxRecombination, "m3/s");
}

std::string check_mesh_scale(const std::string& name, double value) {
  return check_between(name, value, kMeshScaleRange[0], kMeshScaleRange[1], "");
}

std::string check_far_factor(const std::string& name, double value) {
  return check_between(name, value, kFarFactorRange[0], kFarFactorRange[1], "");
}

std::string check_tolerance(const std::string& name, double value) {
  return check_between(name, value, kToleranceRange[0], kToleranceRange[1], "");
}

std::string check_row_edge(const std::string& name, double value) {
  // Accepts 0, unlike check_limit, and sets no upper bound; extent_problems limits the edge in
  // metres.
  if (std::isfinite(value) && value >= 0.0) {
    return "";
  }
  return refused(name, "a distance of 0 or more", value);
}

std::string check_max_steps(const std::string& name, double value) {
  // The count arrives as a double so that 2.5 is refused rather than cut to 2. The limit converts
  // to double exactly.
  if (whole(value) && value >= 1.0 && value <= static_cast<double>(kMaxStepLimit)) {
    return "";
  }
  return refused(name, "a whole number from 1 to " + std::to_string(kMaxStepLimit), value);
}

std::string check_threads(const std::string& name, double value) {
  if (whole(value) && value >= 1.0 && value <= static_cast<double>(kMaxThreads)) {
    return "";
  }
  return refused(name, "a whole number from 1 to " + std::to_string(kMaxThreads), value);
}

std::string check_accuracy(const std::string& name, double value) {
  if (value > 0.0 && value <= kMaxAccuracyPct) {
    return "";
  }
  return refused(name, "a percentage above 0 and at most " + value_text(kMaxAccuracyPct), value);
}

std::string check_factor(const std::string& name, double value) {
  if (std::isfinite(value) && value > 0.0) {
    return "";
  }
  return refused(name, "a positive factor", value);
}

std::string check_finite(const std::string& name, double value) {
  if (std::isfinite(value)) {
    return "";
  }
  return refused(name, "a finite number", value);
}

std::string check_ground_row(const std::string& name, double from, double to, double step,
                             double most) {
  if (!std::isfinite(from) || !std::isfinite(to) || !std::isfinite(step)) {
    return name + " needs three finite numbers FROM:TO:STEP, not " + value_text(from) + ":" +
           value_text(to) + ":" + value_text(step);
  }
  // Equal ends make a single point, so the step is not looked at beyond being finite; even 0
  // passes.
  if (to == from) {
    return "";
  }
  // The step must have the sign of TO - FROM: from 50 to -50, a step of 5 is refused and -5
  // accepted. Refusing 0 here also protects the division below.
  if (step == 0.0 || (to > from) != (step > 0.0)) {
    return name + ": STEP " + value_text(step) + " does not lead from " + value_text(from) +
           " to " + value_text(to);
  }
  // Both ends count, so -50:50:5 gives 100 / 5 + 1 = 21 points. The count stays a double, so a
  // minute step yields a huge number that is refused, not an integer overflow.
  if (std::floor((to - from) / step) + 1.0 > most) {
    return name + " gives more than " + value_text(most) + " points";
  }
  return "";
}

}  // namespace ionbelt
