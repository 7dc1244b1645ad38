// One case file run by the companion tool, without the console dialogue and
// without a report file: read and checked by the case reader, computed with
// the companion's own limits (step limit, ground row), and kept with the
// reader's messages and every point's results.
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "driver/compute.h"
#include "input/case_reader.h"
#include "model/records.h"
#include "studies/case_edit.h"
#include "studies/corona_effects.h"
#include "studies/weather.h"

namespace ionbelt {

enum class CaseOutcome { Ran, Refused, Unreadable };

// A ground row FROM:TO:STEP [case units], generated as the reader generates
// the case's own row but without its cap of 100 positions.
struct GroundSpec {
  real from = 0.0f;
  real to = 0.0f;
  real step = 0.0f;
};

// How the companion runs its cases.
struct RunSettings {
  Threads threads;
  std::optional<int> max_steps;      // default: default_max_steps of the case
  std::optional<GroundSpec> ground;  // replaces the case's ground row
  Weather weather;                   // onset gradients for weather and altitude
  std::optional<double> row_edge;    // X: also compute the ground points -X and +X [case unit]
  CoronaSettings corona;             // formulas and conditions of noise and interference
  // The space-charge solution of every flux line: by default a bracketed
  // root of the voltage condition to 1e-6, which converges in a few passes
  // from onset to saturation; use_program_iteration gives the program's
  // iteration and band (0.05 %, 100 passes), which stops short or fails to
  // converge near onset (k above about 0.98).
  SpaceChargeSolve solve = SpaceChargeSolve::Bracketed;
  real ratio_band = 1e-6f;           // the solution converges within 1 +/- this
  int max_passes = 100;              // passes of the solution at most
  ProgressLine* progress = nullptr;  // when given, counts the ground points computed
};

// Sets the program's space-charge iteration, band and passes in `settings`.
void use_program_iteration(RunSettings& settings);

constexpr int kMaxStepsCeiling = 10000000;  // largest step limit the companion uses

// Steps for a flux line of 500 m at the case's increment, at least the
// program's 5000 and at most kMaxStepsCeiling (a zero or negative increment: 5000).
int default_max_steps(const AREA& read);

struct CaseRun {
  std::string path;
  CaseOutcome outcome = CaseOutcome::Unreadable;
  std::vector<std::string> messages;  // the reader's messages, in order
  AREA read{};                        // the case as read (case units)
  bool ground_cut = false;            // its own ground row was cut at 100 positions
  RunSettings settings;               // as run
  std::vector<std::string> notes;     // what the settings found worth saying about the case
  int max_steps = kMaxSteps;          // the step limit used
  CaseEdit base;                      // the changes the settings make (onset gradients)
  CaseEdit edit;                      // the changes of this run: base, and a study's
  double raise_m = 0.0;               // uniform raise of all bundle heights [m]
  Computation result;                 // when Ran
  std::vector<PointResult> edge;      // the row-edge points -X and +X, when asked
  std::vector<double> error_pct;      // per point: estimated error of an accuracy run [%]
  CoronaEffects effects;              // gradients, noise and interference of `result`
};

// Reads, checks and computes the case in `path`. A case whose bundles'
// equivalent cylinders or subconductors overlap, that reach the ground, with
// a gap air cannot hold (geometry_problems), whose bundles, ground row or row
// edge lie beyond kMaxExtent, or whose ion mobilities are not above 0, is
// refused, with one message per fault after the reader's.
CaseRun run_case_file(const std::string& path, const RunSettings& settings = {});

// The same for a case read from `in`; `name` stands for the file in messages.
CaseRun run_case_stream(std::istream& in, const std::string& name,
                        const RunSettings& settings = {});

// The same for a case the reader has read.
CaseRun run_case_reading(const CaseReading& reading, const std::string& name,
                         const RunSettings& settings = {});

// Everything run_case_reading does but the computation: the reader's verdict,
// the geometry, the step limit and the settings' onset gradients. `result`
// and `edge` stay empty: the base of a study that computes its own runs
// (sweep values, clearance trials), which then need no run of the case as read.
CaseRun prepare_case_reading(const CaseReading& reading, const std::string& name,
                             const RunSettings& settings = {});

// Computes a case already read again with `edit` (which replaces the run's
// edit; start from run.base to keep the settings' onset gradients).
void compute_edited(CaseRun& run, const CaseEdit& edit);

// The same with every bundle raised by raise_m metres (added in the case's own
// unit, a metre taken as 3.28 feet) over the settings' changes.
void compute_raised(CaseRun& run, double raise_m);

// A raise in metres in the case's length unit.
double metres_in_case_unit(const AREA& read, double metres);

// Length unit of the case: "m" or "ft".
const char* case_unit(const AREA& area);

// Mean surface gradient of one subconductor of bundle i [kV/cm].
double surface_gradient_kv_per_cm(const CaseRun& run, int i);

}  // namespace ionbelt
