// The checks of a run's options; see run_checks.h.
#include "studies/run_checks.h"

#include <vector>

#include "checks/option_checks.h"

namespace ionbelt {

// Checks a run's options before use and words the first problem for the surface they came from.
// check_run_options tests single values first and then combinations that exclude each other,
// naming options through option_name. That function keeps Python keywords as they are and rewrites
// them for the command line: max_field becomes --max-field, while onset_positive and
// onset_negative both become --onset.
std::string option_name(const std::string& key, Surface surface) {
  if (surface == Surface::Python) {
    return key;
  }
  // One command-line option holds both polarities: --onset POS[,NEG].
  for (const char* prefix : {"onset", "peek"}) {
    if (key.rfind(std::string(prefix) + "_", 0) == 0) {
      return std::string("--") + prefix;
    }
  }
  std::string name = "--" + key;
  for (char& c : name) {
    c = c == '_' ? '-' : c;
  }
  return name;
}

// Options held as optionals are checked when given; receiver and antenna heights, frequency and
// thread count have a value in any case and are checked unconditionally.
std::string check_run_options(const RunSettings& s, const Limits& limits,
                              const std::optional<double>& accuracy, Surface surface) {
  const auto name = [&](const std::string& key) { return option_name(key, surface); };
  std::vector<std::string> problems;
  const auto check = [&](const std::string& problem) {
    if (!problem.empty()) {
      problems.push_back(problem);
    }
  };
  if (limits.max_field) check(check_limit(name("max_field"), *limits.max_field, "kV/m"));
  if (limits.max_current) check(check_limit(name("max_current"), *limits.max_current, "nA/m2"));
  if (limits.max_noise) check(check_limit(name("max_noise"), *limits.max_noise, "dB(A)"));
  if (limits.max_ri) check(check_limit(name("max_ri"), *limits.max_ri, "dB"));
  const CoronaSettings& c = s.corona;
  check(check_receiver_height(name("receiver_height"), c.noise.receiver_height));
  check(check_receiver_height(name("antenna_height"), c.interference.antenna_height));
  check(check_frequency(name("frequency"), c.interference.frequency));
  const Weather& w = s.weather;
  if (w.onset_pos) check(check_onset_gradient(name("onset_positive"), *w.onset_pos));
  if (w.onset_neg) check(check_onset_gradient(name("onset_negative"), *w.onset_neg));
  if (w.peek_pos) check(check_surface_factor(name("peek_positive"), *w.peek_pos));
  if (w.peek_neg) check(check_surface_factor(name("peek_negative"), *w.peek_neg));
  if (w.air_density) check(check_air_density(name("air_density"), *w.air_density));
  if (w.altitude) check(check_altitude(name("altitude"), *w.altitude));
  if (s.row_edge) check(check_row_edge(name("row_edge"), *s.row_edge));
  if (s.max_steps) check(check_max_steps(name("max_steps"), *s.max_steps));
  check(check_threads(name("threads"), s.threads.count));
  if (s.ground) {
    check(check_ground_row(name("ground"), D(s.ground->from), D(s.ground->to), D(s.ground->step)));
  }
  if (accuracy) check(check_accuracy(name("accuracy"), *accuracy));
  // The order of the checks above decides which problem is reported. The combinations below are
  // reached with values that passed on their own.
  if (!problems.empty()) {
    return problems.front();
  }
  if (w.air_density && w.altitude) {
    return "give " + name("air_density") + " or " + name("altitude") + ", not both";
  }
  // Peek's formula sets the onset gradient of its polarity: a given one would
  // be dropped.
  if ((w.onset_pos && w.peek_pos) || (w.onset_neg && w.peek_neg)) {
    // When both polarities clash, the positive one is named. On the command line either clash
    // reads the same, as --onset or --peek, because option_name drops the polarity.
    const char* polarity = w.onset_pos && w.peek_pos ? "positive" : "negative";
    return "give " + name(std::string("onset_") + polarity) + " or " +
           name(std::string("peek_") + polarity) + ", not both";
  }
  // Being last, this test sees at most one of air density and altitude, and no polarity with both
  // an onset and a Peek factor.
  if (w.saturated &&
      (w.onset_pos || w.onset_neg || w.peek_pos || w.peek_neg || w.air_density || w.altitude)) {
    return name("saturated") + " sets the onset gradients: it takes no " + name("onset_positive") +
           ", " + name("peek_positive") + ", " + name("air_density") + " or " + name("altitude");
  }
  return "";
}

}  // namespace ionbelt
