// One case file run by the companion tool; see case_run.h.
#include "studies/case_run.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <utility>

#include "checks/case_geometry.h"
#include "driver/units.h"
#include "electro/surface_gradient.h"
#include "input/case_file.h"
#include "input/case_reader.h"
#include "input/ground_points.h"
#include "model/constants.h"

namespace ionbelt {
namespace {

// A length in the case's unit in metres.
double read_metres(const AREA& read, double length) {
  return read.IUNIT == 2 ? length : length / D(kMetresToFeet);
}

constexpr double kLongestLine = 500.0;  // flux-line length the default step limit allows [m]

}  // namespace

int default_max_steps(const AREA& read) {
  const double step_m = read.IUNIT == 2 ? D(read.STEP) : D(feet_to_metres(read.STEP));
  // The test is negated so that an increment that is not a number takes the default as well, along
  // with zero and negative ones; a plain `step_m <= 0.0` would let it through to the division.
  if (!(step_m > 0.0)) {
    return kMaxSteps;
  }
  const double steps = std::ceil(kLongestLine / step_m);
  // Clamped while still a double, because the quotient of a very small increment may not fit an
  // int. An increment of 0.0625 m gives 8000 steps; 0.5 m gives 1000, which is raised to 5000.
  return static_cast<int>(std::clamp(steps, D(kMaxSteps), D(kMaxStepsCeiling)));
}

void use_program_iteration(RunSettings& settings) {
  // Solver and passes are read from a default Numerics, so they follow its defaults. The band is
  // written out, since RunSettings holds one symmetric half-width where Numerics has a low and a
  // high ratio.
  const Numerics program;
  settings.solve = program.solve;
  settings.ratio_band = 0.0005f;  // the program's 0.9995 to 1.0005
  settings.max_passes = program.max_passes;
}

const char* case_unit(const AREA& area) { return area.IUNIT == 2 ? "m" : "ft"; }

double metres_in_case_unit(const AREA& read, double metres) {
  return read.IUNIT == 2 ? metres : metres * D(kMetresToFeet);
}

void compute_edited(CaseRun& run, const CaseEdit& edit) {
  run.edit = edit;
  run.raise_m = read_metres(run.read, edit.raise);
  const AREA area = apply_edit(run.read, edit);
  ComputeOptions options;
  options.keep_console = false;  // the companions print no weak-field lines
  options.threads = run.settings.threads;
  options.progress = run.settings.progress;
  options.numerics.max_steps = run.max_steps;
  // A band of 0.0005 becomes the limits 0.9995 and 1.0005. They are stored in single precision,
  // where a band below about 3e-8 would round both to exactly 1.
  options.numerics.ratio_low = store(1.0 - D(run.settings.ratio_band));
  options.numerics.ratio_high = store(1.0 + D(run.settings.ratio_band));
  options.numerics.max_passes = run.settings.max_passes;
  options.numerics.solve = run.settings.solve;
  if (run.settings.ground) {
    const GroundSpec& g = *run.settings.ground;
    // The cap is the largest std::size_t, in effect no limit on the number of positions.
    ground_row(g.from, g.to, g.step, static_cast<std::size_t>(-1), options.ground);
  }
  run.result = compute_case(area, options);
  // Cleared even when no row edge is asked for, so that a run computed again cannot keep the edge
  // points of an earlier edit.
  run.edge.clear();
  if (run.settings.row_edge) {
    // The sign of the request is dropped and the value rounded before it is mirrored, so the two
    // points are exactly symmetric: -50 and 50 both give -50, then +50.
    const real X = store(std::fabs(*run.settings.row_edge));
    options.ground = {store(-D(X)), X};
    run.edge = compute_case(area, options).points;
  }
  // Has to come last: it reads the result and the edge points just computed.
  run.effects = corona_effects(run);
}

void compute_raised(CaseRun& run, double raise_m) {
  // The raise counts from the heights as read: a call with 1 and then one with 2 leaves the
  // bundles 2 m up, not 3 m.
  CaseEdit edit = run.base;
  edit.raise = metres_in_case_unit(run.read, raise_m);
  compute_edited(run, edit);
}

CaseRun run_case_file(const std::string& path, const RunSettings& settings) {
  std::ifstream in;
  if (!open_case_file(path, in)) {
    CaseRun run;
    run.path = path;
    run.outcome = CaseOutcome::Unreadable;
    return run;
  }
  return run_case_stream(in, path, settings);
}

CaseRun run_case_stream(std::istream& in, const std::string& name, const RunSettings& settings) {
  return run_case_reading(read_case(in), name, settings);
}

CaseRun run_case_reading(const CaseReading& reading, const std::string& name,
                         const RunSettings& settings) {
  CaseRun run = prepare_case_reading(reading, name, settings);
  if (run.outcome == CaseOutcome::Ran) {
    compute_edited(run, run.base);
  }
  return run;
}

CaseRun prepare_case_reading(const CaseReading& reading, const std::string& name,
                             const RunSettings& settings) {
  CaseRun run;
  run.path = name;
  run.settings = settings;
  run.read = reading.area;
  for (const CaseMessage& m : reading.messages) {
    run.messages.push_back(m.text);
  }
  // Ends here because the checks below would work on data the reader has rejected. Its messages
  // are already copied, so the refusal carries its reasons.
  if (reading.IERR != 0) {
    run.outcome = CaseOutcome::Refused;
    return run;
  }
  // Bundles that overlap or reach the ground, or ions that drift against the
  // field: no result means anything there (the program itself still reports
  // such a case).
  std::vector<std::string> problems = geometry_problems(reading.area);
  for (std::string& problem : mobility_problems(reading.mobility_pos, reading.mobility_neg)) {
    problems.push_back(std::move(problem));
  }
  // Bundles, ground points or a row edge beyond the extent the 2-D solver
  // meshes: the same bound on every surface.
  std::vector<double> ground_m;  // the ends of the ground row computed [m]
  // The two ends are enough for a row given in the settings, as its other points lie between them.
  // The case's own row is taken point by point, already in metres.
  if (settings.ground) {
    ground_m = {read_metres(reading.area, D(settings.ground->from)),
                read_metres(reading.area, D(settings.ground->to))};
  } else {
    const AREA& metric = case_electrostatics(reading.area).metric;
    for (int k = 1; k <= metric.NX; ++k) {
      ground_m.push_back(D(metric.XG(k)));
    }
  }
  std::optional<double> edge_m;
  if (settings.row_edge) {
    edge_m = read_metres(reading.area, *settings.row_edge);
  }
  for (std::string& problem : extent_problems(reading.area, ground_m, kMaxExtent, edge_m)) {
    problems.push_back(std::move(problem));
  }
  // Faults of all the checks are collected before refusing, so the user sees them together rather
  // than one per attempt.
  if (!problems.empty()) {
    run.messages.insert(run.messages.end(), problems.begin(), problems.end());
    run.outcome = CaseOutcome::Refused;
    return run;
  }
  // Set before anything is computed: at this point it means that the case is accepted, and
  // run_case_reading goes by it to start the computation.
  run.outcome = CaseOutcome::Ran;
  // A cut of the case's own row matters only when that row is used, not when the settings replace
  // it.
  run.ground_cut = reading.ground_cut && !settings.ground;
  run.max_steps = settings.max_steps.value_or(default_max_steps(run.read));
  // The onsets go into the base edit and not into run.read, so the case stays as read and each
  // study that starts from run.base keeps them.
  const Onsets onsets = resolve_onsets(run.read, settings.weather);
  run.base.onset_pos = onsets.pos;
  run.base.onset_neg = onsets.neg;
  run.notes = onsets.notes;
  run.edit = run.base;
  return run;
}

// Needs a computed run, since charge and constants come from run.result. Bundles count from 1.
double surface_gradient_kv_per_cm(const CaseRun& run, int i) {
  const AREA& metric = run.result.metric;  // DIAM in millimetres, as computed
  const double pi_eps0 = D(run.result.b.PI) * D(run.result.b.EPS0);
  return mean_surface_gradient(run.result.b.Q(i), pi_eps0, metric.DIAM(i), metric.NCOND(i)) * 0.001;
}

}  // namespace ionbelt
