// The checks of a run's options, as every surface calls them: the command
// line of ionbelt-profile, Python's keyword arguments (and the page), each
// naming an option its own way, with the same words for the same fault.
#pragma once

#include <optional>
#include <string>

#include "studies/case_run.h"
#include "studies/design_check.h"

namespace ionbelt {

// Where an option was given, for its name in messages.
enum class Surface {
  CommandLine,  // "--max-field", "--onset"
  Python,       // "max_field", "onset_positive"
};

// The option a Python keyword `key` names ("max_field", "onset_negative",
// "air_density"...), as `surface` names it.
std::string option_name(const std::string& key, Surface surface);

// The first problem of a run's settings, limits and accuracy request, ""
// when there is none.
std::string check_run_options(const RunSettings& settings, const Limits& limits,
                              const std::optional<double>& accuracy, Surface surface);

}  // namespace ionbelt
