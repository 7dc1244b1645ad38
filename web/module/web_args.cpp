// The page's command line of ionbelt-profile; see web_args.h.
#include "web_args.h"

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <map>

#include "studies/corona_effects.h"

namespace ionbelt::web {
namespace {

// A number as the program's parser takes one: the whole text read by the C
// library (decimal, "inf", "nan").
bool number(const std::string& text, double& value) {
  if (text.empty()) {
    return false;
  }
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size();
}

// A whole number in decimal digits.
bool whole(const std::string& text, int& value) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos ||
      text.size() > 9) {
    return false;
  }
  value = std::atoi(text.c_str());
  return true;
}

}  // namespace

std::string parse_profile_args(const std::vector<std::string>& args, ProfileOptions& options) {
  RunSettings& settings = options.settings;
  Weather& weather = settings.weather;
  CoronaSettings& corona = settings.corona;
  using Take = std::function<std::string(const std::string&, const std::string&)>;
  const auto real_into = [](std::optional<double>& target) -> Take {
    return [&target](const std::string& name, const std::string& text) -> std::string {
      double v = 0.0;
      if (!number(text, v)) {
        return name + ": needs a number, not " + text;
      }
      target = v;
      return "";
    };
  };
  const auto plain_into = [](double& target) -> Take {
    return [&target](const std::string& name, const std::string& text) -> std::string {
      double v = 0.0;
      if (!number(text, v)) {
        return name + ": needs a number, not " + text;
      }
      target = v;
      return "";
    };
  };
  const auto path_into = [](std::optional<std::string>& target) -> Take {
    return [&target](const std::string&, const std::string& text) -> std::string {
      target = text;
      return "";
    };
  };
  const auto choice = [&corona](auto choose) -> Take {
    return [&corona, choose](const std::string& name, const std::string& text) {
      return choose(name, text, corona);
    };
  };
  const std::map<std::string, Take> valued = {
      {"--csv", path_into(options.csv)},
      {"--json", path_into(options.json)},
      {"--svg", path_into(options.svg)},
      {"--max-field", real_into(options.limits.max_field)},
      {"--max-current", real_into(options.limits.max_current)},
      {"--max-noise", real_into(options.limits.max_noise)},
      {"--max-ri", real_into(options.limits.max_ri)},
      {"--row-edge", real_into(settings.row_edge)},
      {"--air-density", real_into(weather.air_density)},
      {"--altitude", real_into(weather.altitude)},
      {"--accuracy", real_into(options.accuracy)},
      {"--receiver-height", plain_into(corona.noise.receiver_height)},
      {"--antenna-height", plain_into(corona.interference.antenna_height)},
      {"--frequency", plain_into(corona.interference.frequency)},
      {"--max-steps",
       [&settings](const std::string& name, const std::string& text) -> std::string {
         int v = 0;
         if (!whole(text, v)) {
           return name + ": needs a whole number, not " + text;
         }
         settings.max_steps = v;
         return "";
       }},
      {"--ground",
       [&settings](const std::string& name, const std::string& text) -> std::string {
         GroundSpec spec;
         if (!parse_ground(text, spec)) {
           return name + ": needs FROM:TO:STEP, three numbers, not " + text;
         }
         settings.ground = spec;
         return "";
       }},
      {"--sweep",
       [&options](const std::string& name, const std::string& text) -> std::string {
         SweepSpec spec;
         const std::string problem = parse_sweep(text, spec);
         if (!problem.empty()) {
           return name + ": " + problem;
         }
         options.sweep = spec;
         return "";
       }},
      {"--onset",
       [&weather](const std::string& name, const std::string& text) -> std::string {
         return parse_pair(text, weather.onset_pos, weather.onset_neg)
                    ? ""
                    : name + ": needs POS or POS,NEG in kV/cm, not " + text;
       }},
      {"--peek",
       [&weather](const std::string& name, const std::string& text) -> std::string {
         return parse_pair(text, weather.peek_pos, weather.peek_neg)
                    ? ""
                    : name + ": needs M or M,M_NEG, not " + text;
       }},
      {"--noise-formula", choice(&choose_noise_formula)},
      {"--ri-formula", choice(&choose_interference_formula)},
      {"--season", choice(&choose_season)},
      {"--weather", choice(&choose_weather)},
  };
  const std::map<std::string, bool*> flags = {{"--clearance", &options.clearance},
                                              {"--saturated", &weather.saturated}};

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
      options.cases.push_back(arg);
      continue;
    }
    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    if (const auto flag = flags.find(name); flag != flags.end() && equals == std::string::npos) {
      *flag->second = true;
      continue;
    }
    const auto option = valued.find(name);
    if (option == valued.end()) {
      return "the page's runs take no option " + arg;
    }
    std::string value;
    if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      return name + " needs a value";
    }
    const std::string problem = option->second(name, value);
    if (!problem.empty()) {
      return problem;
    }
  }
  return "";
}

}  // namespace ionbelt::web
