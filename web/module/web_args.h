// The command line of ionbelt-profile read without its command-line library
// (which the WebAssembly build leaves out), for the page: the options that
// the page gives, in the forms "--name VALUE" and "--name=VALUE", each value
// read by read_profile_option as the program reads it (the same words for a
// bad value), and the case files.
#pragma once

#include <string>
#include <vector>

#include "apps/profile/profile_run.h"

namespace ionbelt::web {

// Fills `options` from `args` (the command line after the program name);
// "" when every argument is taken, else what is wrong.
std::string parse_profile_args(const std::vector<std::string>& args, ProfileOptions& options);

}  // namespace ionbelt::web
