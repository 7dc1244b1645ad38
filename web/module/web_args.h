// The command line of ionbelt-profile read without its command-line library
// (which the WebAssembly build leaves out), for the page: the options that
// the page gives, in the forms "--name VALUE" and "--name=VALUE", each value
// turned into the option as the program's own parser turns it (the same
// library calls for the ground row, pairs, sweeps and choices), and the case
// files. The page checks its numbers before it passes them; a value this
// reader cannot take is refused with its own words.
#pragma once

#include <string>
#include <vector>

#include "apps/profile/profile_run.h"

namespace ionbelt::web {

// Fills `options` from `args` (the command line after the program name);
// "" when every argument is taken, else what is wrong.
std::string parse_profile_args(const std::vector<std::string>& args, ProfileOptions& options);

}  // namespace ionbelt::web
