// Study of the accuracy control's error estimate against the exact
// one-conductor solution (not a test: prints tables). Used for the tables in
// docs/exact-one-conductor.md.
//
// Cases: nine conductors, six in heavy corona (field factor k = onset /
// surface gradient from 0.35 to 0.67) and three near onset (k from 0.89 to
// 0.98), of heights 6 to 30 m, diameters 15 to 50 mm, 150 to 800 kV, with
// ground points 0 to 3 heights out, 7 of them. A value is a point's
// extrapolated EENH or CURG; it is uncovered when its actual relative error
// [%] against the exact solution exceeds the point's reported estimate.
//
// accuracy_study [-v] [PCT ...]: for every requested accuracy PCT [%] (by
// default 0.05 to 100) and every conductor at case increments of 0.1, 0.5
// and 1 m, the accuracy run's values: per group, how many are uncovered and
// the largest ratio of actual error to estimate. PCTs the option check
// refuses are run all the same (the library does not check) and marked.
//
// accuracy_study --single [-v]: one halving only, from case increments of
// 0.05 m up to 6.3 m (factors of 1.15), binned by the estimate: how far the
// two-run estimate can be trusted, whatever the request.
//
// --nominal: against the exact solution whose space-charge field integrates
// to the nominal field's integral over the line instead of the voltage
// (exact::VoltageCondition::Nominal).
//
// -v: one line per uncovered value.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "checks/option_checks.h"
#include "reference/exact_one_conductor.h"
#include "studies/accuracy.h"

using namespace ionbelt;

namespace {

exact::Options exact_options;  // the exact solution compared with

struct Conductor {
  const char* what;
  double h;         // height [m]
  double diam;      // diameter [mm]
  double kv;        // voltage [kV]
  double onset;     // onset gradient [kV/cm]
  double mobility;  // [cm2/(V s)]
  bool near_onset;  // k above 0.8
};

const Conductor kConductors[] = {
    {"400 kV, 30 mm, 10 m, 15 kV/cm", 10, 30, 400, 15, 1.5, false},
    {"600 kV, 40 mm, 18 m, 14 kV/cm", 18, 40, 600, 14, 2.0, false},
    {"250 kV, 20 mm, 6 m, 20 kV/cm", 6, 20, 250, 20, 1.4, false},
    {"800 kV, 50 mm, 25 m, 22 kV/cm", 25, 50, 800, 22, 1.8, false},
    {"500 kV, 36 mm, 15 m, 25 kV/cm", 15, 36, 500, 25, 1.5, false},
    {"800 kV, 46 mm, 30 m, 20 kV/cm", 30, 46, 800, 20, 2.5, false},
    {"400 kV, 30 mm, 10 m, 33 kV/cm", 10, 30, 400, 33, 1.5, true},
    {"150 kV, 15 mm, 8 m, 25 kV/cm", 8, 15, 150, 25, 1.2, true},
    {"300 kV, 25 mm, 12 m, 31 kV/cm", 12, 25, 300, 31, 1.5, true},
};

exact::Conductor exact_conductor(const Conductor& c) {
  return {c.h, c.diam, c.kv, c.onset * 1000.0, c.mobility * 1e-4};
}

CaseRun one_conductor(const Conductor& c, double increment) {
  std::ostringstream text;
  text << "ONE CONDUCTOR\nACCURACY STUDY\nM\n"
       << c.onset << " " << c.mobility << " 15 1.8\n0 " << 3 * c.h << " " << c.h / 2 << "\n"
       << increment << "\nPOS 0 " << c.h << " 1 " << c.diam << " 0 " << c.kv << "\n";
  std::istringstream in(text.str());
  RunSettings settings;
  settings.threads = Threads(2);
  return run_case_stream(in, "one.dat", settings);
}

// Values compared and uncovered, and the largest actual error over the
// estimate, of one group of values.
struct Tally {
  int values = 0;
  int uncovered = 0;
  int missing = 0;  // points without an estimate (no result)
  double worst_ratio = 0.0;
  double worst_actual = 0.0;  // [%]
};

// Compares the accuracy run's values with the exact solution; `keep`
// chooses, by its estimate [%], which points are counted.
template <class Keep>
void compare(const Conductor& c, double increment, const Accuracy& a, bool verbose, Keep keep,
             Tally& t) {
  const exact::Conductor e = exact_conductor(c);
  for (std::size_t i = 0; i < a.run.result.points.size(); ++i) {
    const PointResult& p = a.run.result.points[i];
    const double estimate = a.run.error_pct[i];
    if (estimate < 0.0) {
      ++t.missing;
      continue;
    }
    if (!keep(estimate)) {
      continue;
    }
    const exact::GroundResult x = exact::one_conductor(e, p.x_m, exact_options);
    const struct {
      const char* name;
      double value, truth;
    } compared[] = {{"EENH", p.EENH, x.EENH}, {"CURG", p.CURG, x.CURG}};
    for (const auto& v : compared) {
      const double actual = 100.0 * std::fabs(v.value - v.truth) / std::fabs(v.truth);
      ++t.values;
      t.worst_actual = std::max(t.worst_actual, actual);
      t.worst_ratio = std::max(t.worst_ratio, estimate > 0.0 ? actual / estimate : HUGE_VAL);
      if (!(actual <= estimate)) {
        ++t.uncovered;
        if (verbose) {
          std::printf("#   %s, %g m, x0 %g m, %s: actual %.4f %%, estimate %.4f %% (%d halvings)\n",
                      c.what, increment, D(p.x_m), v.name, actual, estimate, a.halvings);
        }
      }
    }
  }
}

void requested(const std::vector<double>& pcts, bool verbose) {
  const double increments[] = {0.1, 0.5, 1.0};
  std::printf(
      "| PCT [%%] | heavy corona: uncovered | largest actual / estimate | near onset: uncovered | "
      "largest actual / estimate | runs reached | largest actual error [%%] |\n");
  std::printf("|---:|---:|---:|---:|---:|---:|---:|\n");
  for (double pct : pcts) {
    Tally group[2];
    int runs = 0;
    int reached = 0;
    for (const Conductor& c : kConductors) {
      for (double increment : increments) {
        const CaseRun run = one_conductor(c, increment);
        if (run.outcome != CaseOutcome::Ran) {
          std::printf("# %s, %g m: not run\n", c.what, increment);
          continue;
        }
        const Accuracy a = run_accuracy(run, pct);
        ++runs;
        reached += a.reached ? 1 : 0;
        compare(
            c, increment, a, verbose, [](double) { return true; }, group[c.near_onset]);
      }
    }
    const bool refused = !check_accuracy("--accuracy", pct).empty();
    std::printf("| %g%s | %d of %d | %.2f | %d of %d | %.2f | %d of %d | %.3f |\n", pct,
                refused ? " (refused)" : "", group[0].uncovered, group[0].values,
                group[0].worst_ratio, group[1].uncovered, group[1].values, group[1].worst_ratio,
                reached, runs, std::max(group[0].worst_actual, group[1].worst_actual));
    for (const Tally& t : group) {
      if (t.missing > 0) {
        std::printf("# %d points without an estimate\n", t.missing);
      }
    }
    std::fflush(stdout);
  }
}

void single_halving(bool verbose) {
  const double bins[] = {0.0, 1.0, 2.0, 5.0, 8.0, 10.0, 20.0, 50.0, HUGE_VAL};
  constexpr int kBins = sizeof(bins) / sizeof(bins[0]) - 1;
  Tally group[2][kBins];
  for (const Conductor& c : kConductors) {
    for (double increment = 0.05; increment < 6.5; increment *= 1.15) {
      const CaseRun run = one_conductor(c, increment);
      if (run.outcome != CaseOutcome::Ran) {
        std::printf("# %s, %g m: not run\n", c.what, increment);
        continue;
      }
      const Accuracy a = run_accuracy(run, HUGE_VAL);  // one halving
      for (int b = 0; b < kBins; ++b) {
        compare(
            c, increment, a, verbose,
            [&](double estimate) { return bins[b] < estimate && estimate <= bins[b + 1]; },
            group[c.near_onset][b]);
      }
    }
  }
  std::printf(
      "| estimate [%%] | heavy corona: uncovered | largest actual / estimate | near onset: "
      "uncovered | largest actual / estimate |\n");
  std::printf("|---|---:|---:|---:|---:|\n");
  for (int b = 0; b < kBins; ++b) {
    const Tally& h = group[0][b];
    const Tally& n = group[1][b];
    std::printf("| %g to %g | %d of %d | %.2f | %d of %d | %.2f |\n", bins[b], bins[b + 1],
                h.uncovered, h.values, h.worst_ratio, n.uncovered, n.values, n.worst_ratio);
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool verbose = false;
  bool single = false;
  std::vector<double> pcts;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-v") == 0) {
      verbose = true;
    } else if (std::strcmp(argv[i], "--single") == 0) {
      single = true;
    } else if (std::strcmp(argv[i], "--nominal") == 0) {
      exact_options.voltage = exact::VoltageCondition::Nominal;
    } else {
      pcts.push_back(std::atof(argv[i]));
    }
  }
  for (const Conductor& c : kConductors) {
    const exact::Conductor e = exact_conductor(c);
    std::printf("# %s: k = %.3f\n", c.what, e.eon_v_per_cm / exact::surface_gradient(e));
  }
  if (single) {
    single_halving(verbose);
    return 0;
  }
  if (pcts.empty()) {
    pcts = {0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 50, 100};
  }
  requested(pcts, verbose);
}
