// The 2-D bipolar ion flow in the cross-section of a line, without Deutsch's
// assumption: Poisson's equation div(eps0 grad V) = -e (n+ - n-) with the
// bundle voltages on their equivalent cylinders and 0 on the ground and the
// far boundary, and the transport of both ion species, div(n+ (mu+ E + w)) =
// -R n+ n- and div(n- (-mu- E + w)) = -R n+ n-, iterated to a fixed point.
// A bundle in corona emits ions of its polarity at the densities (Kaptzov's
// condition) for which its surface gradient, taken from its surface charge
// as the program takes it from the line charge, is at the onset gradient:
// node by node, or its mean or its largest value (emission.h); a bundle below
// onset, or at 0 kV, only collects. SI units.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "field/emission.h"
#include "field/fem.h"
#include "field/mesh.h"

namespace ionbelt::field {

constexpr double kElementaryCharge = 1.602176634e-19;  // [C]

struct Conductor {
  std::string name;
  double volts = 0.0;         // [V]
  int emits = 0;              // +1 positive ions, -1 negative ions, 0 none
  double onset_charge = 0.0;  // surface charge at onset [C/m], signed like the voltage
  // The nominal line charge from which onset_charge was judged, with the
  // same eps0 [C/m], or 0
  // when onset_charge is an absolute value. When given, the onset charge
  // held is onset_charge x (the mesh's own nominal charge / line_charge):
  // the surface charge falls from its nominal value by the ratio that takes
  // the gradient from its nominal value to onset, so the mesh's small
  // error in a conductor's capacitance cancels and a conductor is in corona
  // exactly when its nominal gradient exceeds onset.
  double line_charge = 0.0;
};

struct Problem {
  Domain domain;  // each cylinder belongs to a conductor (Cylinder::conductor)
  std::vector<Conductor> conductors;
  double mobility_pos = 0.0;  // [m2/(V s)]
  double mobility_neg = 0.0;
  double eps0 = 8.854e-12;  // [F/m]
};

// Where a solution is: meshing, preparing the solver on the mesh (numbering
// the nodes, the nominal field), or iterating; told at each stage and
// iteration.
struct Progress {
  enum class Stage { Meshing, Preparing, Iterating };
  Stage stage = Stage::Iterating;
  int iteration = 0;
  double residual = 0.0;   // the largest relative change of the last iteration
  double tolerance = 0.0;  // the change below which the iteration has converged
};

struct Settings {
  MeshSizes sizes;
  double wind = 0.0;               // uniform horizontal wind, + towards +x [m/s]
  double recombination = 2.2e-12;  // [m3/s]
  double tolerance = 1e-4;         // relative change of potential, densities and surface charge
  int max_iterations = 1000;
  Emission emission = Emission::Mean;  // where a bundle in corona emits (emission.h)
  bool second_order = true;  // second-order upwind face densities (else first order)
  double relaxation = 0.15;  // of the ion densities between iterations (halved when the
                             // iteration stops improving)
  std::function<void(const Progress&)> progress;
};

// The ions of one species leaving the domain, and recombining, per unit length.
struct Balance {
  std::vector<double> emitted;       // per conductor [A/m] (positive: charge leaving it)
  double to_ground = 0.0;            // [A/m]
  std::vector<double> to_conductor;  // per conductor, collected [A/m]
  double to_far = 0.0;               // [A/m]
  double recombined = 0.0;           // [A/m]
};

struct Solution {
  Mesh mesh;
  Fem fem;
  std::vector<double> V0, V;           // nominal and space-charge potential [V]
  std::vector<double> n_pos, n_neg;    // ion densities [1/m3]
  std::vector<double> Ex, Ey;          // field per triangle [V/m]
  std::vector<double> surface_charge;  // per conductor [C/m]
  std::vector<double> nominal_charge;  // per conductor, without space charge [C/m]
  std::vector<double> onset_charge;    // per conductor, the surface charge held in corona [C/m]
  std::vector<double> emission;        // per conductor: mean emitted density over its surface [1/m3]
  std::vector<double> node_emission;   // per node: emitted density (0 where none) [1/m3]
  double far_charge = 0.0;             // on the far boundary [C/m]
  // Per node: the boundary charge of a fixed node (its share of a conductor's
  // or the ground's surface charge), 0 for a free node, nominal and with
  // space charge [C/m] (the surface gradients: surface_gradients.h).
  std::vector<double> node_charge0, node_charge;
  Balance positive, negative;          // in amperes per metre of line
  // Per conductor, the fate of the ions it emits [A/m], with the sign of
  // their charge: emitted[c] what it emits (net of its own ions that return
  // to it), to_conductor[k] what reaches conductor k (another emitter of the
  // same polarity included), and what reaches the ground, the far boundary or
  // recombines; all zero for a conductor that does not emit. The transport is
  // linear in the density for the converged field and recombination sink, so
  // a solve with only that conductor's inflow follows its own ions; the fates
  // of a polarity's emitters add up to that polarity's balance.
  std::vector<Balance> fates;
  // Per conductor, the current its supply delivers [A/m]: the ions it emits
  // and the ions of the other polarity it collects, as conventional current
  // leaving it; and the corona loss, its voltage times that current [W/m].
  std::vector<double> current, loss;
  // At each ground point: the field with the sign of the pole above (down
  // under a positive bundle), nominal and with space charge [V/m]; the
  // current density [A/m2] with that sign; the ion densities [1/m3].
  std::vector<double> ground_x, ground_enom, ground_eenh, ground_current, ground_npos, ground_nneg;
  Emission model = Emission::Mean;  // the emission model it was solved with
  int iterations = 0;
  bool converged = false;
  double residual = 0.0;
  // Why the iteration stopped unconverged (empty when it converged): it
  // diverged, or at the iteration limit which change was the largest.
  std::string why;
};

Solution solve(const Problem& problem, const Settings& settings);

}  // namespace ionbelt::field
