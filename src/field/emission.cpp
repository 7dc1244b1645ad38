// Kaptzov's condition node by node or over the bundle; see emission.h.
#include "field/emission.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <tuple>
#include <utility>

namespace ionbelt::field {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Below this share of its start, a uniform density whose field is below
// onset is taken as none.
constexpr double kQuenched = 1e-6;
// The gain of the local model's shape step: the change of a node's density,
// as a share of the bundle's largest, per unit of its ratio to onset above
// the bundle's mean ratio. It is not scaled down with the relaxation (the
// shape is weakly coupled to the fields, and slowed down it crawls); a gain
// that grew while a node kept to one side made the shape oscillate on the
// default mesh.
constexpr double kShapeGain = 10.0;
// The largest power of a bundle's multiplicative step while below onset.
constexpr double kMostBelow = 100.0;
// The largest power of the whole bundle's multiplicative step in the local
// model.
constexpr double kWholePower = 4.0;

}  // namespace

const char* emission_name(Emission model) {
  switch (model) {
    case Emission::Local:
      return "local";
    case Emission::Mean:
      return "mean";
    case Emission::Max:
      return "max";
  }
  return "?";
}

// The density follows the ratio of the surface field to onset (more space
// charge lowers it), raised to a power that halves whenever the ratio crosses
// 1 (the densities lag behind the emission by the relaxation, and a full step
// then oscillates) and grows again while it keeps to one side. Below onset
// it grows without that limit (the step is still at most a halving): a bundle
// that another's space charge holds below onset must decay to no emission,
// and at a ratio of 0.98 a power of 1 takes 700 iterations to get there.
//
// A held step (the uniform models' once their iteration is accelerated as a
// whole; see hold_steps()) keeps the power at 1 while above onset: the
// acceleration extrapolates from the latest steps of one map, and a power
// that changes with the path changes the map. Below onset it grows as above,
// so that a bundle held there decays to no emission in tens of iterations.
double Emitters::Step::factor(double ratio, double weight) {
  const int now = ratio > 1.0 ? 1 : -1;
  if (held && (now > 0 || side > 0)) {
    power = 1.0;
    same = 0;
  } else if (now != side && side != 0) {
    power = std::max(0.02, 0.5 * power);
    same = 0;
  } else if (++same >= 5) {
    power = std::min(now > 0 ? most : kMostBelow, 1.5 * power);
    same = 0;
  }
  side = now;
  return std::clamp(std::pow(std::max(ratio, 1e-6), weight * power), 0.5, 2.0);
}

Emitters::Emitters(const Mesh& mesh, const Fem& fem, const std::vector<int>& emits,
                   const std::vector<double>& held_charge, Emission model, double first)
    : model_(model), first_(first), conductors_(emits.size()) {
  std::vector<int> bundle_of(emits.size(), -1);
  for (std::size_t c = 0; c < emits.size(); ++c) {
    if (emits[c] != 0) {
      bundle_of[c] = static_cast<int>(bundles_.size());
      Bundle b;
      b.conductor = static_cast<int>(c);
      b.emits = emits[c];
      b.held_charge = held_charge[c];
      b.uniform = first;
      bundles_.push_back(b);
    }
  }
  std::vector<double> length(mesh.size(), 0.0);
  for (const BoundaryFace& f : fem.boundary_faces) {
    if (f.boundary >= 0) {
      length[static_cast<std::size_t>(f.node)] += std::hypot(f.nx, f.ny);
    }
  }
  density_.assign(mesh.size(), 0.0);
  for (std::size_t i = 0; i < mesh.size(); ++i) {
    const int c = mesh.boundary[i];
    if (c >= 0 && bundle_of[static_cast<std::size_t>(c)] >= 0) {
      Bundle& b = bundles_[static_cast<std::size_t>(bundle_of[static_cast<std::size_t>(c)])];
      b.nodes.push_back(static_cast<int>(i));
      b.length.push_back(length[i]);
      b.perimeter += length[i];
      density_[i] = first;
    }
  }
  // Each bundle's nodes in their order round the surface of each of its
  // cylinders (its subconductors, or its one equivalent cylinder), cylinder
  // by cylinder; each node's neighbours on that surface.
  for (Bundle& b : bundles_) {
    std::map<int, std::array<double, 3>> centre;  // per cylinder: sum of x, of y, count
    for (const int i : b.nodes) {
      std::array<double, 3>& c = centre[mesh.surface[static_cast<std::size_t>(i)]];
      c[0] += mesh.x[static_cast<std::size_t>(i)];
      c[1] += mesh.y[static_cast<std::size_t>(i)];
      c[2] += 1.0;
    }
    std::vector<std::tuple<int, double, std::size_t>> order;  // cylinder, angle, k
    for (std::size_t k = 0; k < b.nodes.size(); ++k) {
      const auto i = static_cast<std::size_t>(b.nodes[k]);
      const std::array<double, 3>& c = centre[mesh.surface[i]];
      order.emplace_back(mesh.surface[i],
                         std::atan2(mesh.y[i] - c[1] / c[2], mesh.x[i] - c[0] / c[2]), k);
    }
    std::sort(order.begin(), order.end());
    Bundle sorted = b;
    for (std::size_t k = 0; k < order.size(); ++k) {
      sorted.nodes[k] = b.nodes[std::get<2>(order[k])];
      sorted.length[k] = b.length[std::get<2>(order[k])];
    }
    // Each run of one cylinder's nodes is a ring closing on itself.
    sorted.before.resize(order.size());
    sorted.after.resize(order.size());
    for (std::size_t first = 0; first < order.size();) {
      std::size_t end = first;
      while (end < order.size() && std::get<0>(order[end]) == std::get<0>(order[first])) {
        ++end;
      }
      for (std::size_t k = first; k < end; ++k) {
        sorted.before[k] = k == first ? end - 1 : k - 1;
        sorted.after[k] = k + 1 == end ? first : k + 1;
      }
      Ring ring;
      ring.first = first;
      ring.end = end;
      ring.step.most = kWholePower;
      sorted.rings.push_back(ring);
      first = end;
    }
    b = sorted;
  }
}

void Emitters::inflow(std::vector<double>& positive, std::vector<double>& negative) const {
  positive.assign(density_.size(), kNaN);
  negative.assign(density_.size(), kNaN);
  for (const Bundle& b : bundles_) {
    std::vector<double>& in = b.emits > 0 ? positive : negative;
    for (const int i : b.nodes) {
      in[static_cast<std::size_t>(i)] = density_[static_cast<std::size_t>(i)];
    }
  }
}

// The surface field of each node of a bundle as the ratio of its surface
// charge density to `onset` [C/m2], over the node and its two neighbours on
// the surface: the boundary charge of a single node scatters by a few tenths
// of a percent with the shapes of the triangles at it, and the largest of
// them would take the largest scatter. (The local model holds the nodes
// themselves: averaged over neighbours, a pattern of densities that repeats
// every three nodes would change no node's field, and the iteration could
// not settle it.)
std::vector<double> Emitters::ratios(const Bundle& b, const std::vector<double>& q,
                                     double onset) {
  const std::size_t M = b.nodes.size();
  std::vector<double> r(M);
  for (std::size_t k = 0; k < M; ++k) {
    const std::size_t before = b.before[k], after = b.after[k];
    const double charge = q[static_cast<std::size_t>(b.nodes[before])] +
                          q[static_cast<std::size_t>(b.nodes[k])] +
                          q[static_cast<std::size_t>(b.nodes[after])];
    r[k] = charge / ((b.length[before] + b.length[k] + b.length[after]) * onset);
  }
  return r;
}

double Emitters::update(const std::vector<double>& q, double weight) {
  double residual = 0.0;
  worst_ = -1;
  for (Bundle& b : bundles_) {
    const double before_bundle = residual;
    // The surface charge density at onset, spread evenly [C/m2].
    const double onset = b.held_charge / b.perimeter;
    double charge = 0.0;
    for (const int i : b.nodes) {
      charge += q[static_cast<std::size_t>(i)];
    }
    if (model_ != Emission::Local) {
      const std::vector<double> windows =
          model_ == Emission::Max ? ratios(b, q, onset) : std::vector<double>{};
      const double ratio = model_ == Emission::Mean
                               ? charge / b.held_charge
                               : *std::max_element(windows.begin(), windows.end());
      // Below onset in the 2-D field (a bundle that the line charges put just
      // above it, or one that another's space charge pushes below) the
      // emission decays to nothing, and that is its answer.
      const bool quenched = ratio < 1.0 && b.uniform < kQuenched * first_;
      residual = std::max(residual, quenched ? 0.0 : std::fabs(ratio - 1.0));
      b.uniform *= b.step.factor(ratio, weight);
      for (const int i : b.nodes) {
        density_[static_cast<std::size_t>(i)] = b.uniform;
      }
      if (residual > before_bundle) {
        worst_ = b.conductor;
      }
      continue;
    }
    // Node by node: the emission of each of the bundle's cylinders (its one
    // equivalent cylinder, or each subconductor) as a whole follows the mean
    // ratio of its emitting nodes, as the mean model follows the bundle's
    // surface charge; its shape follows each node's ratio to that mean. A
    // node's own ions change its surface field far less than the ions of the
    // whole cylinder do (most of the space charge that lowers it is far out,
    // where the flow of neighbouring nodes has merged), so the shape must
    // move by much more than the ratios differ, while the whole, strongly
    // coupled, must not: the two are moved apart, the shape by a gain on the
    // difference of the ratios and then scaled back to the cylinder's
    // emission before the step. Each subconductor of a real bundle takes its
    // own whole step: its emission lowers its own surface field more than its
    // neighbours', and held by the bundle's shape step alone the share of
    // each subconductor swung by a factor of two from iteration to iteration
    // (the example bipole's relative change stayed between 3e-3 and 1.4e-2
    // up to the iteration limit on a coarse mesh; with a step per
    // subconductor it converges in 315 iterations there, 704 on the default
    // mesh).
    // The shape step is additive in the density and cut at 0 (a projection
    // on densities of 0 or more): a node at the edge of the emitting part
    // passes through no emission without switching on and off, which a
    // multiplicative step cannot (it never reaches 0 and must restart from
    // an arbitrary density).
    for (Ring& ring : b.rings) {
      double scale = 0.0, emitting = 0.0, mean_ratio = 0.0;
      std::vector<double> ratios(ring.end - ring.first);
      for (std::size_t k = ring.first; k < ring.end; ++k) {
        const auto i = static_cast<std::size_t>(b.nodes[k]);
        ratios[k - ring.first] = q[i] / (b.length[k] * onset);
        scale = std::max(scale, density_[i]);
        if (density_[i] > 0.0) {
          emitting += b.length[k];
          mean_ratio += b.length[k] * ratios[k - ring.first];
        }
      }
      if (scale == 0.0) {
        // Nothing emits: the nodes above onset start again.
        for (std::size_t k = ring.first; k < ring.end; ++k) {
          if (ratios[k - ring.first] > 1.0) {
            residual = std::max(residual, ratios[k - ring.first] - 1.0);
            density_[static_cast<std::size_t>(b.nodes[k])] = kQuenched * first_;
          }
        }
        continue;
      }
      mean_ratio /= emitting;
      const double whole = ring.step.factor(mean_ratio, weight);
      double before = 0.0, after = 0.0;
      for (std::size_t k = ring.first; k < ring.end; ++k) {
        double& n = density_[static_cast<std::size_t>(b.nodes[k])];
        const double ratio = ratios[k - ring.first];
        residual = std::max(residual, std::fabs(std::min(n / scale, 1.0 - ratio)));
        before += b.length[k] * n;
        const double step = kShapeGain * (ratio / mean_ratio - 1.0);
        n = std::max(0.0, n + std::clamp(step, -0.5, 0.5) * scale);
        after += b.length[k] * n;
      }
      // A cylinder whose field stays below onset everywhere decays to
      // nothing (as in the uniform models), and that is its answer.
      const bool quenched = mean_ratio < 1.0 && whole * scale < kQuenched * first_;
      for (std::size_t k = ring.first; k < ring.end; ++k) {
        density_[static_cast<std::size_t>(b.nodes[k])] *=
            after > 0.0 && !quenched ? whole * before / after : 0.0;
      }
    }
    b.uniform = 0.0;
    for (std::size_t k = 0; k < b.nodes.size(); ++k) {
      b.uniform += density_[static_cast<std::size_t>(b.nodes[k])] * b.length[k] / b.perimeter;
    }
    if (residual > before_bundle) {
      worst_ = b.conductor;
    }
  }
  return residual;
}

void Emitters::hold_steps() {
  for (Bundle& b : bundles_) {
    b.step.held = true;
  }
}

void Emitters::set_density(const std::vector<double>& density) {
  for (Bundle& b : bundles_) {
    b.uniform = 0.0;
    for (std::size_t k = 0; k < b.nodes.size(); ++k) {
      const auto i = static_cast<std::size_t>(b.nodes[k]);
      density_[i] = std::max(0.5 * kQuenched * first_, density[i]);
      b.uniform += density_[i] * b.length[k] / b.perimeter;
    }
  }
}

std::vector<double> Emitters::mean_density() const {
  std::vector<double> mean(conductors_, 0.0);
  for (const Bundle& b : bundles_) {
    mean[static_cast<std::size_t>(b.conductor)] = b.uniform;
  }
  return mean;
}

}  // namespace ionbelt::field
