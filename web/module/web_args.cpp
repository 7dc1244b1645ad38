// The page's command line of ionbelt-profile; see web_args.h.
#include "web_args.h"

#include <map>

namespace ionbelt::web {
namespace {

// The options that take a value, each read by read_profile_option as the
// program reads it.
// clang-format off
const char* const kValued[] = {
    "--csv", "--json", "--svg", "--max-field", "--max-current", "--max-noise", "--max-ri",
    "--row-edge", "--air-density", "--altitude", "--accuracy", "--receiver-height",
    "--antenna-height", "--frequency", "--max-steps", "--ground", "--sweep", "--onset", "--peek",
    "--noise-formula", "--ri-formula", "--season", "--weather"};
// clang-format on

bool valued(const std::string& name) {
  for (const char* option : kValued) {
    if (name == option) {
      return true;
    }
  }
  return false;
}

}  // namespace

// Works in one pass and writes into `options` as it goes, so after an error the arguments before
// the bad one have already been applied.
std::string parse_profile_args(const std::vector<std::string>& args, ProfileOptions& options) {
  const std::map<std::string, bool*> flags = {{"--clearance", &options.clearance},
                                              {"--saturated", &options.settings.weather.saturated}};

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An empty argument, a lone "-" or a single-dash word such as "-x" also counts as a case file.
    if (arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
      options.cases.push_back(arg);
      continue;
    }
    // Only the first '=' splits, so a value may hold more of them; without one, npos makes substr
    // take the whole argument.
    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    // A flag takes no value: "--saturated=1" fails here, is not in kValued either, and is refused
    // below.
    if (const auto flag = flags.find(name); flag != flags.end() && equals == std::string::npos) {
      *flag->second = true;
      continue;
    }
    if (!valued(name)) {
      return "the page's runs take no option " + arg;
    }
    std::string value;
    if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      // The next argument is taken whatever it looks like: "--csv --json" gives --csv the value
      // "--json".
      value = args[++i];
    } else {
      return name + " needs a value";
    }
    const std::string problem = read_profile_option(name, value, options);
    if (!problem.empty()) {
      return problem;
    }
  }
  return "";
}

}  // namespace ionbelt::web
