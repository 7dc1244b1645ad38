// The geometry a line-charge model can represent; see case_geometry.h.
#include "checks/case_geometry.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "checks/air_breakdown.h"
#include "driver/compute.h"
#include "model/case_labels.h"
#include "model/float_text.h"

namespace ionbelt {
// Turns a case the companions must refuse into messages, one string per fault found; an empty
// vector means that the check passed. extent_problems and geometry_problems first run
// case_electrostatics and measure on its metric copy, while the bundle labels come from the case
// as read. mobility_problems needs only the two mobilities. The three share no state and can run
// in any order. Distances, sizes and mobilities are tested as !(a > b) or !(a <= b), so that a
// NaN, which fails every such comparison, is reported instead of passing.
std::vector<std::string> mobility_problems(real mobility_pos, real mobility_neg) {
  std::vector<std::string> problems;
  for (const auto& [polarity, mobility] :
       {std::pair{"positive", mobility_pos}, std::pair{"negative", mobility_neg}}) {
    if (!(mobility > 0.0f)) {
      problems.push_back(std::string("the ") + polarity +
                         " ion mobility must be above 0 [cm2/(V s)], not " +
                         shortest_text(mobility));
    }
  }
  return problems;
}

std::vector<std::string> extent_problems(const AREA& read, const std::vector<double>& ground_x,
                                         double extent_m, std::optional<double> row_edge_m) {
  const Electrostatics e = case_electrostatics(read);  // metres
  const AREA& m = e.metric;
  std::vector<std::string> problems;
  for (int i = 1; i <= m.NB; ++i) {
    const double x = D(m.XB(i)), y = D(m.YB(i));
    // The two coordinates are tested separately, so the region allowed is a square: with 20000 m,
    // a centre at x 19000 and 19000 high passes.
    if (!(std::fabs(x) <= extent_m && std::fabs(y) <= extent_m)) {
      problems.push_back("bundle " + bundle_label(read, i) +
                         " is too far out: its centre is at x " + metres_text(x) + ", " +
                         metres_text(y) + " high; at most " + metres_text(extent_m) +
                         " either way");
    }
  }
  for (const double x : ground_x) {
    if (!(std::fabs(x) <= extent_m)) {
      problems.push_back("the ground row is too wide: it reaches x " + metres_text(x) +
                         "; at most " + metres_text(extent_m) + " either way");
      // One message covers the row; without the break, each further point beyond the extent would
      // repeat it.
      break;
    }
  }
  // An edge given as a negative number is judged and printed by its magnitude.
  if (row_edge_m && !(std::fabs(*row_edge_m) <= extent_m)) {
    problems.push_back("the row edge is too far out: it is at x -" +
                       metres_text(std::fabs(*row_edge_m)) + " and +" +
                       metres_text(std::fabs(*row_edge_m)) + "; at most " +
                       metres_text(extent_m) + " either way");
  }
  return problems;
}

namespace {

// "714 kV/cm" [kV/cm], three significant digits.
std::string kv_per_cm_text(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.3g kV/cm", v);
  return text;
}

// The words for `kv` [kV] across a clear gap of `gap` metres of air that
// breaks down at fewer volts (air_breakdown.h); "" when the gap holds.
std::string breakdown_text(double kv, double gap) {
  // The gap must be above 0, as the mean fields divide by it; geometry_problems rules out contact
  // before it calls. For 500 kV across 0.1 m, d is 10 cm and the gap holds about 243.6 + 21.3 =
  // 264.9 kV, so the text sets a mean field of 50 kV/cm against 26.5 kV/cm.
  const double holds = air_breakdown_kv(gap);
  if (!(kv > holds)) {
    return "";
  }
  return "a clear gap of " + metres_text(gap) + " with " + shortest_text(store(kv)) +
         " kV across it, a mean field of " + kv_per_cm_text(kv / (100.0 * gap)) +
         ": air breaks down above " + kv_per_cm_text(holds / (100.0 * gap)) +
         " across such a gap even in a uniform field, so no such line exists";
}

}  // namespace

std::vector<std::string> geometry_problems(const AREA& read) {
  const Electrostatics e = case_electrostatics(read);  // metres, with DEQ; DIAM mm, SPAC cm
  const AREA& m = e.metric;
  std::vector<std::string> problems;
  // Indexed by bundle number, so entry 0 is unused. False marks a bundle without a usable radius,
  // which the pair loop must leave out.
  std::vector<bool> sized(static_cast<std::size_t>(m.NB) + 1, true);
  for (int i = 1; i <= m.NB; ++i) {
    const double radius = 0.5 * D(m.DEQ(i));
    const double height = D(m.YB(i));
    // Both are brought to metres so that they compare: a spacing of 2 cm and a diameter of 30 mm
    // become 0.02 and 0.03, an overlap.
    const double spacing = 0.01 * D(m.SPAC(i)), diameter = 0.001 * D(m.DIAM(i));
    if (!(std::isfinite(radius) && radius > 0.0)) {
      // A negative spacing, say: no circle passes through the subconductors.
      sized[static_cast<std::size_t>(i)] = false;
      problems.push_back("bundle " + bundle_label(read, i) +
                         " has no equivalent diameter: its subconductors do not make a bundle "
                         "(check their number, diameter and spacing)");
      continue;
    }
    // A single conductor has no neighbour, so its spacing is ignored. An overlap does not end the
    // bundle's checks, since the equivalent radius is still usable against the ground.
    if (D(m.NCOND(i)) > 1.0 && !(spacing > diameter)) {
      // Subconductors that overlap or touch: their bundle factor and so the
      // maximum surface gradient mean nothing (it grows without bound).
      problems.push_back("bundle " + bundle_label(read, i) +
                         ": its subconductors overlap: their spacing is " + metres_text(spacing) +
                         ", their diameter " + metres_text(diameter));
    }
    if (!(height > radius)) {
      problems.push_back("bundle " + bundle_label(read, i) + " reaches the ground: its centre is " +
                         metres_text(height) + " high, its equivalent radius " +
                         metres_text(radius));
      // Without a positive gap there is no breakdown voltage to compare with. The bundle stays
      // sized, so the pair loop still checks it.
      continue;
    }
    // The ground is at 0 kV, so the magnitude of the bundle's own voltage lies across the gap
    // below its equivalent cylinder.
    const std::string breakdown = breakdown_text(std::fabs(D(m.KV(i))), height - radius);
    if (!breakdown.empty()) {
      problems.push_back("bundle " + bundle_label(read, i) +
                         " is too close to the ground for its voltage: " + breakdown);
    }
  }
  for (int i = 1; i <= m.NB; ++i) {
    for (int j = i + 1; j <= m.NB; ++j) {
      if (!sized[static_cast<std::size_t>(i)] || !sized[static_cast<std::size_t>(j)]) {
        continue;
      }
      const double apart = std::hypot(D(m.XB(i)) - D(m.XB(j)), D(m.YB(i)) - D(m.YB(j)));
      const double radii = 0.5 * (D(m.DEQ(i)) + D(m.DEQ(j)));
      if (!(apart > radii)) {
        problems.push_back("bundles " + bundle_label(read, i) + " and " + bundle_label(read, j) +
                           " overlap: their centres are " + metres_text(apart) +
                           " apart, their equivalent radii add up to " + metres_text(radii));
        // Keeps the gap passed to breakdown_text above 0.
        continue;
      }
      // The signed voltages are subtracted: +500 and -500 kV put 1000 kV across the gap, while two
      // bundles at +500 kV put none across it and pass at any clear distance.
      const std::string breakdown =
          breakdown_text(std::fabs(D(m.KV(i)) - D(m.KV(j))), apart - radii);
      if (!breakdown.empty()) {
        problems.push_back("bundles " + bundle_label(read, i) + " and " + bundle_label(read, j) +
                           " are too close for their voltages: " + breakdown);
      }
    }
  }
  return problems;
}

}  // namespace ionbelt
