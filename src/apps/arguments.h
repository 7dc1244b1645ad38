// A companion's command line as its parser takes it: the arguments after the
// program name, last first, with an option written "--name=" (an empty value
// after '=') split into "--name" and "", so that the empty value reaches the
// option's own check; the parser alone would take the next argument as the
// value (`--max-field= case.dat` read the case's name as the limit).
#pragma once

#include <string>
#include <vector>

namespace ionbelt {

std::vector<std::string> parser_arguments(int argc, char** argv);

}  // namespace ionbelt
