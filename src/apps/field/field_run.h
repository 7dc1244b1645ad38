// The program ionbelt-field as a library call: reads a case file with the
// program's reader, solves the 2-D bipolar ion flow over its cross-section,
// prints the ground profile, the corona current of every bundle and, with
// its subconductors meshed, their surface gradients, and
// writes the exports (CSV and JSON of the ground profile, SVG plot like the
// companion's, SVG map of the cross-section). The executable only parses its
// command line into FieldOptions.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "field/ion_field.h"
#include "studies/case_run.h"

namespace ionbelt::field {

struct FieldOptions {
  std::string case_path;
  double wind = 0.0;               // [m/s], + towards +x
  double recombination = 2.2e-12;  // [m3/s]
  double mesh_scale = 1.0;         // 0.5 halves every mesh size
  double far_factor = 1.0;         // 2 doubles the far boundary's radius
  double tolerance = 1e-4;
  Emission emission = Emission::Mean;  // where a bundle in corona emits
  // Every subconductor meshed as its own cylinder at the bundle voltage, and
  // the subconductor surface gradients reported (else each bundle is its
  // equivalent cylinder).
  bool subconductors = false;
  int max_iterations = 1000;                       // (not an option: for the tests)
  std::optional<GroundSpec> ground;                // --ground: replaces the case's row
  std::optional<std::string> csv, json, svg, map;  // "-": standard output
  bool verbose = false;  // the mesh generator's messages on `err`
  std::function<void(const Progress&)> progress;
  // Called once the solution is there, before anything is printed (the
  // program clears its progress line there).
  std::function<void()> solved;
};

// The most ground points of a --ground row: every one is a node of the mesh,
// with fine elements around it.
constexpr double kMaxFieldGroundRow = 1000;

// The problems of the options, one message per fault, each with the words of
// the shared checks (src/checks) that ionbelt-profile uses for the same value.
std::vector<std::string> field_option_problems(const FieldOptions& options);

// The progress line of a run at `p`: "meshing", "preparing the solver",
// "iteration 12, largest relative change 0.00321 (target 0.0001)".
std::string progress_text(const Progress& p);

// Returns the exit status: 0 solved (and converged), 1 the case was refused
// (by the reader, for its geometry or mobilities, or by the mesh generator),
// 2 a bad option or a file that cannot be read or written, 4 the iteration
// did not converge (the results are written all the same, marked as such).
int run_field(const FieldOptions& options, std::ostream& out, std::ostream& err);

}  // namespace ionbelt::field
