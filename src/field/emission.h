// Kaptzov's condition for the bundles in corona on the mesh: the density of
// the ions that each surface node of a bundle (of its equivalent cylinder, or
// of every one of its subconductors) emits [1/m3],
// updated in the coupled iteration from the surface field at that node. The
// local surface field of a node is its boundary charge (the residual of its
// Poisson row: the flux of eps0 E through its share of the surface, which
// adds up exactly to the conductor's charge, where the field of the adjacent
// triangles is constant over each and taken off the surface, about 1 % low
// on a cylinder at 128 elements round it)
// over eps0 times its boundary length; it is compared with the onset field as
// the ratio of the node's surface charge density to the held onset charge
// spread evenly over the perimeter, so that the mean of the nodes' ratios is
// the ratio of the bundle's surface charge to its onset charge.
//
// Three models of where a bundle emits:
// - Local (node by node): every node emits the density at which its own
//   surface field is at onset; a node whose field would fall below onset
//   emits nothing. The emission condition is then a complementarity problem
//   (density >= 0, field <= onset, one of them tight), whose residual per node
//   is |min(density / the bundle's largest density, 1 - field / onset)|: a
//   node near the edge of the emitting part that emits almost nothing while
//   just below onset is converged, and does not hold the iteration up; and
//   a node that comes to emit nothing counts by how far its field is below
//   onset only if it emits.
// - Mean: one density over the bundle, at which its mean surface field (its
//   surface charge) is at onset.
// - Max: one density over the bundle, at which its largest local surface
//   field (over three neighbouring nodes) is at onset.
//
// Why node by node needs its own iteration: a node's own ions change its
// surface field far less than the bundle's ions as a whole do, so a
// multiplicative step in each node's density by its ratio to onset (the
// uniform models' step) crawls: with the ratios within 1 % of onset it moves
// a density by 1 % an iteration where tens of percent are needed, and the
// iteration stalls at a relative change of a few 1e-3. The emission of each
// cylinder of the bundle (its equivalent cylinder, or each subconductor) as a
// whole therefore takes the uniform models' step on the mean ratio of its
// emitting nodes, and its shape an additive step per node, cut at 0, ten
// times the node's ratio's excess over that mean (as a share of the
// cylinder's largest density).
#pragma once

#include <vector>

#include "field/fem.h"
#include "field/mesh.h"

namespace ionbelt::field {

enum class Emission { Local, Mean, Max };

// "local", "mean" or "max".
const char* emission_name(Emission model);

class Emitters {
 public:
  // `emits` per conductor (+1, -1 or 0); `held_charge` per conductor: its
  // surface charge at onset [C/m]; `first` the density every emitting node
  // starts from [1/m3].
  Emitters(const Mesh& mesh, const Fem& fem, const std::vector<int>& emits,
           const std::vector<double>& held_charge, Emission model, double first);

  // The density of every node of the conductors emitting positive (negative)
  // ions, NaN for every other node.
  void inflow(std::vector<double>& positive, std::vector<double>& negative) const;

  // One update from the boundary charge of every node [C/m]; returns the
  // largest residual of the emission condition over the emitting conductors.
  // `weight` scales the steps of a bundle's emission as a whole: the ratio of
  // the densities' relaxation to its first value (the densities follow the
  // emission by that relaxation, and steps they cannot follow oscillate).
  double update(const std::vector<double>& boundary_charge, double weight);

  // Whether the iteration may be accelerated as a whole: the uniform models,
  // whose updates hold_steps() makes one fixed map of the surface charges
  // while above onset. The local model's steps adapt to their path.
  bool steady() const { return model_ != Emission::Local; }
  // From now on, every step of a uniform model is one fixed map of the
  // surface charges while above onset (its power held at 1).
  void hold_steps();

  // The conductor whose residual was the largest at the latest update (-1: none).
  int worst() const { return worst_; }

  // Per conductor, the mean emitted density over its surface [1/m3].
  std::vector<double> mean_density() const;
  // Per node, the emitted density (0 for nodes that do not emit) [1/m3].
  const std::vector<double>& density() const { return density_; }
  // Sets every node's density [1/m3], for an outer acceleration of the
  // iteration; nodes of no emitting conductor ignored. A density the
  // acceleration takes to 0 or below is set to half the density below which
  // a bundle under onset counts as quenched: a multiplicative step could
  // never bring 0 back, should the bundle's field come above onset again.
  void set_density(const std::vector<double>& density);

 private:
  struct Step {  // the adaptive exponent of a multiplicative update
    double power = 1.0;
    double most = 1.0;  // the largest power
    int side = 0;       // the ratio was above (1) or below (-1) 1
    int same = 0;       // iterations on that side
    bool held = false;  // the power held at 1 while above onset
    double factor(double ratio, double weight);
  };
  struct Ring {  // the nodes of one cylinder of a bundle, nodes[first, end)
    std::size_t first = 0, end = 0;
    Step step;  // the local model's step of its emission as a whole
  };
  struct Bundle {
    int conductor;
    int emits;
    std::vector<int> nodes;
    std::vector<double> length;  // boundary length of each node [m]
    // Per node, its neighbours on its cylinder's surface (positions in `nodes`).
    std::vector<std::size_t> before, after;
    std::vector<Ring> rings;   // its cylinders, in the order of `nodes`
    double perimeter = 0.0;    // [m]
    double held_charge = 0.0;  // [C/m]
    double uniform = 0.0;      // the density of the mean and max models [1/m3]
    Step step;                 // the mean and max models' step
  };
  static std::vector<double> ratios(const Bundle& b, const std::vector<double>& q, double onset);
  Emission model_;
  double first_;
  std::vector<Bundle> bundles_;
  std::vector<double> density_;  // per node
  std::size_t conductors_ = 0;
  int worst_ = -1;
};

}  // namespace ionbelt::field
