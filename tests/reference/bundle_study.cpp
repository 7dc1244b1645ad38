// Surface gradients of real bundles on the 2-D solver's mesh (every
// subconductor meshed, no space charge) against the bundle-factor rule and a
// charge simulation of the same bipoles, for n = 2, 4 and 6 subconductors,
// at 64, 128 (the default) and 256 elements round each subconductor: prints
// the mean gradient, the mean of the subconductor maxima and the largest
// [kV/cm] and their deviations [%] from the rule and the simulation, each
// from the nodes' own estimates and from the fitted series
// (field/surface_gradients.h), and the spread of the local field against the
// simulated one at every node of the positive bundle. Used for the tables in
// docs/field-validation.md.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <vector>

#include "corona/bundle_gradient.h"
#include "field/ion_field.h"
#include "field/subconductors.h"
#include "field/surface_gradients.h"
#include "reference/charge_simulation.h"

using namespace ionbelt;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Mean of the subconductor maxima and the largest of a bundle's node values
// E (the nodes' own estimates) [V/m].
std::pair<double, double> node_maxima(const field::Mesh& mesh, const std::vector<double>& E,
                                      int conductor) {
  std::vector<double> largest;
  for (std::size_t i = 0; i < mesh.size(); ++i) {
    if (mesh.boundary[i] != conductor) continue;
    const auto k = static_cast<std::size_t>(mesh.surface[i]);
    if (largest.size() <= k) largest.resize(k + 1, -HUGE_VAL);
    largest[k] = std::max(largest[k], E[i]);
  }
  double mean = 0.0, top = -HUGE_VAL;
  int count = 0;
  for (double v : largest) {
    if (v == -HUGE_VAL) continue;
    mean += v;
    top = std::max(top, v);
    ++count;
  }
  return {mean / count, top};
}

}  // namespace

int main() {
  const double eps0 = 8.8541878128e-12;
  std::printf(
      "| n | elements round | nodes | estimate | mean | vs simulation | mean of maxima | "
      "vs rule | vs simulation | largest | vs rule | vs simulation | local field vs "
      "simulation, least / most |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
  for (const reference::RuleBipole& c : reference::kRuleBipoles) {
    reference::ChargeSimulation sim;
    sim.eps0 = eps0;
    sim.bundles = {{-c.P / 2, c.H, c.n, c.r, c.s, c.volts, -kPi / 2 + kPi / c.n},
                   {c.P / 2, c.H, c.n, c.r, c.s, -c.volts, -kPi / 2 + kPi / c.n}};
    const reference::BundleField ref = simulate(sim)[0];
    const double R = corona::bundle_radius(c.n, c.s);
    std::printf("| %d | simulation | | | %.3f | | %.3f | %+.2f %% | | %.3f | %+.2f %% | | |\n", c.n,
                ref.mean / 1e5, ref.mean_of_peaks / 1e5,
                100.0 * (ref.mean_of_peaks / corona::max_gradient(ref.mean, c.n, c.r, R) - 1.0),
                ref.hottest / 1e5,
                100.0 * (ref.hottest / corona::max_gradient(ref.mean, c.n, c.r, R) - 1.0));
    for (const int segments : {64, 128, 256}) {
      field::Problem p;
      p.eps0 = eps0;
      p.domain.cylinders = field::subconductors(-c.P / 2, c.H, c.n, c.r, c.s, 0);
      for (const field::Cylinder& k : field::subconductors(c.P / 2, c.H, c.n, c.r, c.s, 1)) {
        p.domain.cylinders.push_back(k);
      }
      p.domain.far_radius = 40.0 * c.H;
      p.conductors = {{"POS", c.volts}, {"NEG", -c.volts}};
      p.mobility_pos = p.mobility_neg = 1.5e-4;
      field::Settings settings;
      settings.sizes.segments = segments;
      const field::Solution s = field::solve(p, settings);
      const field::SurfaceGradients g = field::surface_gradients(
          s.mesh, s.fem, p.domain.cylinders, s.node_charge0, eps0, {1.0, -1.0})[0];
      const double rule = corona::max_gradient(g.mean, c.n, c.r, R);
      const std::vector<double> own =
          field::node_surface_field(s.mesh, s.fem, s.node_charge0, eps0);
      const std::vector<double> fit =
          field::surface_field(s.mesh, s.fem, p.domain.cylinders, s.node_charge0, eps0);
      for (const bool fitted : {false, true}) {
        const std::vector<double>& E = fitted ? fit : own;
        double lo = HUGE_VAL, hi = -HUGE_VAL;
        for (std::size_t i = 0; i < s.mesh.size(); ++i) {
          if (s.mesh.boundary[i] != 0) continue;
          const reference::SurfaceField& f =
              ref.subconductors[static_cast<std::size_t>(s.mesh.surface[i])];
          const double deviation =
              100.0 * (E[i] / f.field(std::atan2(s.mesh.y[i] - f.y, s.mesh.x[i] - f.x)) - 1.0);
          lo = std::min(lo, deviation);
          hi = std::max(hi, deviation);
        }
        const auto [own_mean, own_top] = node_maxima(s.mesh, own, 0);
        const double mean_of_maxima = fitted ? g.mean_of_maxima : own_mean;
        const double largest = fitted ? g.max : own_top;
        std::printf(
            "| %d | %d | %zu | %s | %.3f | %+.2f %% | %.3f | %+.2f %% | %+.2f %% | %.3f | "
            "%+.2f %% | %+.2f %% | %+.2f / %+.2f %% |\n",
            c.n, segments, s.mesh.size(), fitted ? "fitted" : "nodes", g.mean / 1e5,
            100.0 * (g.mean / ref.mean - 1.0), mean_of_maxima / 1e5,
            100.0 * (mean_of_maxima / rule - 1.0),
            100.0 * (mean_of_maxima / ref.mean_of_peaks - 1.0), largest / 1e5,
            100.0 * (largest / rule - 1.0), 100.0 * (largest / ref.hottest - 1.0), lo, hi);
      }
      std::fflush(stdout);
    }
  }
}
