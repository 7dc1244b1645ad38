// The 2-D bipolar ion flow; see ion_field.h.
#include "field/ion_field.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "field/alongside.h"
#include "field/anderson.h"
#include "field/emission.h"
#include "field/poisson.h"
#include "field/renumber.h"
#include "field/transport.h"

namespace ionbelt::field {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kFirstEmission = 1e9;  // first guess of an emitted density [1/m3]
// Transport sweeps per iteration: 0, until they converge. (Three, with the
// iteration carrying the densities on, also converge on the default mesh,
// to ground values within the iteration's own error of these, in fewer
// sweeps. The node-by-node iteration fails with every mesh size halved with
// either: which nodes emit is not fixed by the surface fields, so its path
// decides; see emission.h. Kept to the converged sweeps until that model
// has a solver of its own.)
constexpr int kSweeps = 0;
// The outer acceleration of the uniform models' iteration (see anderson.h):
// the steps it combines, and the residual it starts below, from which on the
// emission's steps are held to one map (Emitters::hold_steps). Earlier, the
// steps are no guide to the answer: started at the 20th iteration the example
// bipole's emission was extrapolated far off and never came back; started
// below 0.05, a bundle whose emission was still climbing by decades (two
// poles 20 km apart, coarse mesh) was thrown back and then crawled at the
// held power to the iteration limit. From 0.01: example bipole 136 -> 76
// iterations, monopole 141 -> 64, those wide poles 234 -> 193, to ground
// values within 5e-5 (bipole) of the plain iteration's.
constexpr std::size_t kAndersonDepth = 10;
constexpr double kAndersonFrom = 0.01;

// Sum of the boundary charges of every conductor's nodes [C/m].
std::vector<double> conductor_charges(const Mesh& mesh, const std::vector<double>& q, int count) {
  std::vector<double> Q(static_cast<std::size_t>(count), 0.0);
  for (std::size_t i = 0; i < mesh.size(); ++i) {
    const int b = mesh.boundary[i];
    if (b >= 0 && b < count) {
      Q[static_cast<std::size_t>(b)] += q[i];
    }
  }
  return Q;
}

// The ground nodes' neighbours along the ground: per node the ground node
// before and after it in x (-1 at the ends), from the ground's boundary edges.
std::vector<std::array<int, 2>> ground_neighbours(const Mesh& mesh) {
  std::vector<std::array<int, 2>> next(mesh.size(), {-1, -1});
  for (std::size_t e = 0; e < mesh.edges.size(); ++e) {
    if (mesh.edge_boundary[e] != static_cast<int>(Boundary::Ground)) {
      continue;
    }
    int a = mesh.edges[e][0], b = mesh.edges[e][1];
    if (mesh.x[static_cast<std::size_t>(a)] > mesh.x[static_cast<std::size_t>(b)]) {
      std::swap(a, b);
    }
    next[static_cast<std::size_t>(a)][1] = b;
    next[static_cast<std::size_t>(b)][0] = a;
  }
  return next;
}

// A quantity per unit ground length at a ground node: `per_node` (a charge
// or a flux that the node's dual cell owns) over the node's ground length,
// taken over the node and its two neighbours along the ground. The share of
// a single node scatters by a few tenths of a percent with the shapes of the
// triangles at it, which the window averages out; its own error, from the
// curvature of the profile over three elements, is of the order of the
// element size squared over the line's height squared.
double along_ground(const Fem& fem, const std::vector<std::array<int, 2>>& next,
                    const std::vector<double>& per_node, int node) {
  double sum = per_node[static_cast<std::size_t>(node)];
  double length = fem.ground_length[static_cast<std::size_t>(node)];
  for (const int k : next[static_cast<std::size_t>(node)]) {
    if (k >= 0) {
      sum += per_node[static_cast<std::size_t>(k)];
      length += fem.ground_length[static_cast<std::size_t>(k)];
    }
  }
  return sum / length;
}

Balance balance_of(const Mesh& mesh, const Transport& t, int conductors, double charge) {
  Balance b;
  b.to_conductor.assign(static_cast<std::size_t>(conductors), 0.0);
  b.emitted.resize(t.emitted.size());
  for (std::size_t c = 0; c < t.emitted.size(); ++c) {
    b.emitted[c] = charge * t.emitted[c];
  }
  for (std::size_t i = 0; i < mesh.size(); ++i) {
    const double out = charge * t.boundary_out[i];
    const int where = mesh.boundary[i];
    if (where == static_cast<int>(Boundary::Ground)) {
      b.to_ground += out;
    } else if (where == static_cast<int>(Boundary::Far)) {
      b.to_far += out;
    } else if (where >= 0) {
      b.to_conductor[static_cast<std::size_t>(where)] += out;
    }
  }
  b.recombined = charge * t.recombined;
  return b;
}

// The charge of each node's basis function [C/m] for the charge density
// e (n+ - n-) interpolated linearly (the consistent mass matrix).
void nodal_charge(const Mesh& mesh, const Fem& fem, const std::vector<double>& n_pos,
                  const std::vector<double>& n_neg, std::vector<double>& charge) {
  std::fill(charge.begin(), charge.end(), 0.0);
  for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
    const auto& n = mesh.triangles[t];
    double rho[3];
    for (int k = 0; k < 3; ++k) {
      rho[k] = kElementaryCharge *
               (n_pos[static_cast<std::size_t>(n[k])] - n_neg[static_cast<std::size_t>(n[k])]);
    }
    const double sum = rho[0] + rho[1] + rho[2];
    for (int k = 0; k < 3; ++k) {
      charge[static_cast<std::size_t>(n[k])] += fem.area[t] / 12.0 * (sum + rho[k]);
    }
  }
}

double largest_abs(const std::vector<double>& v) {
  double m = 0.0;
  for (double x : v) {
    m = std::max(m, std::fabs(x));
  }
  return m;
}

}  // namespace

Solution solve(const Problem& problem, const Settings& settings) {
  Solution s;
  const auto tell = [&settings](Progress::Stage stage) {
    if (settings.progress) {
      settings.progress({stage, 0, 0.0, settings.tolerance});
    }
  };
  tell(Progress::Stage::Meshing);
  s.mesh = make_mesh(problem.domain, settings.sizes);
  tell(Progress::Stage::Preparing);
  const std::size_t N = s.mesh.size();
  const int C = static_cast<int>(problem.conductors.size());
  const double e = kElementaryCharge;
  const double open_far = problem.domain.coaxial ? 0.0 : problem.domain.far_radius;
  // The potential fixed on the conductors, the ground, and the outer
  // cylinder of a coaxial domain [V]; NaN where free.
  const auto fixed_of = [&](const Mesh& mesh) {
    std::vector<double> fixed(N, kNaN);
    for (std::size_t i = 0; i < N; ++i) {
      const int b = mesh.boundary[i];
      if (b >= 0) {
        fixed[i] = problem.conductors[static_cast<std::size_t>(b)].volts;
      } else if (b == static_cast<int>(Boundary::Ground) ||
                 (b == static_cast<int>(Boundary::Far) && problem.domain.coaxial)) {
        fixed[i] = 0.0;
      }
    }
    return fixed;
  };
  const std::vector<double> no_charge(N, 0.0);
  // The nodes numbered by the magnitude of the nominal potential (an
  // estimate of it), highest first: near the order in which the transport
  // sweeps them (the ions of a conductor run from it towards 0 V), so that
  // its sweeps read memory nearly in sequence; a problem and its mirror with
  // every voltage reversed are numbered alike.
  std::vector<double> volts;
  for (const Conductor& k : problem.conductors) {
    volts.push_back(k.volts);
  }
  std::vector<double> magnitude = potential_estimate(s.mesh, problem.domain, volts);
  for (double& v : magnitude) {
    v = std::fabs(v);
  }
  s.mesh = renumbered(s.mesh, magnitude);
  s.fem = make_fem(s.mesh);
  const Poisson poisson(s.mesh, s.fem, problem.eps0, fixed_of(s.mesh), open_far);
  s.V0 = poisson.solve(no_charge);
  const Mesh& mesh = s.mesh;
  const Fem& fem = s.fem;
  s.nominal_charge = conductor_charges(mesh, poisson.boundary_charge(s.V0, no_charge), C);
  for (int c = 0; c < C; ++c) {
    const Conductor& k = problem.conductors[static_cast<std::size_t>(c)];
    s.onset_charge.push_back(k.line_charge != 0.0
                                 ? k.onset_charge * s.nominal_charge[static_cast<std::size_t>(c)] /
                                       k.line_charge
                                 : k.onset_charge);
  }

  std::vector<int> emits;
  bool any_emitter = false;
  for (const Conductor& k : problem.conductors) {
    emits.push_back(k.emits);
    any_emitter |= k.emits != 0;
  }
  Emitters emitters(mesh, fem, emits, s.onset_charge, settings.emission, kFirstEmission);
  s.V = s.V0;
  s.n_pos.assign(N, 0.0);
  s.n_neg.assign(N, 0.0);
  std::vector<double> charge(N, 0.0);
  // The inputs of the latest transport solves, for the fates of each
  // conductor's ions.
  struct {
    std::vector<double> sink_pos, sink_neg, V, n_pos, n_neg, inflow_pos, inflow_neg;
  } last;
  last.sink_pos.assign(N, 0.0);
  last.sink_neg.assign(N, 0.0);
  Transport pos, neg;
  Transporter carry_pos(mesh, fem, C), carry_neg(mesh, fem, C);
  double relaxation = settings.relaxation;
  double best = std::numeric_limits<double>::infinity();        // smallest residual so far
  int since_best = 0;                                           // iterations since it
  const Species positive{+1, problem.mobility_pos};
  const Species negative{-1, problem.mobility_neg};
  // The iterate of the outer acceleration: both densities and the emitted
  // density per node, compared in units of the largest density, and the
  // potential, which follows the densities linearly, mixed alike.
  const bool accelerated = emitters.steady();
  Anderson anderson(kAndersonDepth, 3 * N);
  double accelerated_at = relaxation;  // the relaxation its steps were taken with
  double accelerated_scale = 0.0;      // the density its steps are compared in [1/m3]
  std::vector<double> before(accelerated ? 4 * N : 0), after(accelerated ? 4 * N : 0);
  const auto pack = [&](std::vector<double>& v) {
    const std::vector<double>& d = emitters.density();
    for (std::size_t i = 0; i < N; ++i) {
      v[i] = s.n_pos[i];
      v[N + i] = s.n_neg[i];
      v[2 * N + i] = d[i];
      v[3 * N + i] = s.V[i];
    }
  };
  for (s.iterations = 1; any_emitter && s.iterations <= settings.max_iterations; ++s.iterations) {
    if (accelerated) {
      pack(before);
    }
    field_of(mesh, fem, s.V, s.Ex, s.Ey);
    // The emitting conductors' nodes hold their emitted density.
    std::vector<double> inflow_pos, inflow_neg;
    emitters.inflow(inflow_pos, inflow_neg);
    for (std::size_t i = 0; i < N; ++i) {
      last.sink_pos[i] = settings.recombination * s.n_neg[i];
    }
    last.V = s.V;
    last.inflow_pos = inflow_pos;
    last.inflow_neg = inflow_neg;
    last.n_pos = s.n_pos;
    last.n_neg = s.n_neg;
    // The negative ions recombine with the positive ions just transported
    // (with the relaxed densities of the iteration before instead, the two
    // species could be swept at once, but the iteration then oscillates on
    // coarse meshes): all of their solve but the recombination is prepared
    // on a second thread meanwhile.
    {
      Alongside prepare_neg([&] {
        carry_neg.prepare(negative, s.Ex, s.Ey, settings.wind, inflow_neg, s.V, &s.n_neg,
                          settings.second_order);
      });
      pos = carry_pos.solve(positive, s.Ex, s.Ey, settings.wind, inflow_pos, last.sink_pos, s.V,
                            &s.n_pos, settings.second_order, true, kSweeps);
      prepare_neg.wait();
    }
    for (std::size_t i = 0; i < N; ++i) {
      last.sink_neg[i] = settings.recombination * pos.n[i];
    }
    neg = carry_neg.finish(last.sink_neg, true, kSweeps);
    // The densities move part of the way to the transported ones: the space
    // charge acts back on the field that carries it, and full steps overshoot.
    const double scale_n = std::max({largest_abs(pos.n), largest_abs(neg.n), 1.0});
    double change_n = 0.0;
    for (std::size_t i = 0; i < N; ++i) {
      const double dp = relaxation * (pos.n[i] - s.n_pos[i]);
      const double dn = relaxation * (neg.n[i] - s.n_neg[i]);
      change_n = std::max({change_n, std::fabs(dp), std::fabs(dn)});
      s.n_pos[i] += dp;
      s.n_neg[i] += dn;
    }

    nodal_charge(mesh, fem, s.n_pos, s.n_neg, charge);
    const std::vector<double> V_new = poisson.solve(charge);
    double change_V = 0.0;
    const double scale_V = std::max(largest_abs(s.V0), 1.0);
    for (std::size_t i = 0; i < N; ++i) {
      change_V = std::max(change_V, std::fabs(V_new[i] - s.V[i]));
    }
    s.V = V_new;

    // Kaptzov: the emitted densities follow the surface fields.
    const std::vector<double> q = poisson.boundary_charge(s.V, charge);
    s.surface_charge = conductor_charges(mesh, q, C);
    const double change_q = emitters.update(q, relaxation / settings.relaxation);
    s.residual = std::max({change_V / scale_V, change_n / scale_n, change_q});
    if (!std::isfinite(s.residual)) {
      s.why = "the iteration diverged (a change that is not finite)";
      break;
    }
    if (change_q >= s.residual && emitters.worst() >= 0) {
      s.why = "the emission of " +
              problem.conductors[static_cast<std::size_t>(emitters.worst())].name +
              " changed most (its surface field against onset)";
    } else {
      s.why = change_V / scale_V >= s.residual ? "the potential changed most"
                                                : "the ion densities changed most";
    }
    // A fixed point that stops improving is oscillating: smaller steps.
    if (s.residual < 0.99 * best) {
      best = s.residual;
      since_best = 0;
    } else if (++since_best >= 40) {
      relaxation = std::max(0.02, 0.5 * relaxation);
      since_best = 0;
      best = s.residual;
    }
    if (settings.progress) {
      settings.progress({Progress::Stage::Iterating, s.iterations, s.residual, settings.tolerance});
    }
    // The next iterate from the latest steps (a smaller relaxation is
    // another map: its steps start again).
    if (accelerated && s.residual > settings.tolerance) {
      if (relaxation != accelerated_at) {
        anderson.restart();
        accelerated_at = relaxation;
        accelerated_scale = 0.0;
      }
      if (s.residual < kAndersonFrom || accelerated_scale > 0.0) {
        if (accelerated_scale == 0.0) {
          accelerated_scale = scale_n;
          emitters.hold_steps();
        }
        pack(after);
        anderson.mix(before, after, accelerated_scale);
        std::vector<double> emitted(N);
        for (std::size_t i = 0; i < N; ++i) {
          s.n_pos[i] = std::max(0.0, after[i]);
          s.n_neg[i] = std::max(0.0, after[N + i]);
          emitted[i] = after[2 * N + i];
          s.V[i] = after[3 * N + i];
        }
        emitters.set_density(emitted);
      }
    }
    if (s.residual <= settings.tolerance) {
      s.converged = true;
      s.why.clear();
      break;
    }
  }
  if (!s.converged && s.why.rfind("the iteration", 0) != 0 && any_emitter) {
    s.why = "at the limit of " + std::to_string(settings.max_iterations) + " iterations " + s.why;
  }
  // The last iteration's transport again, its sweeps carried to convergence:
  // the balances and the ground currents close exactly for the densities
  // that the iteration stopped at.
  if (any_emitter && std::isfinite(s.residual)) {
    pos = carry_pos.solve(positive, s.Ex, s.Ey, settings.wind, last.inflow_pos, last.sink_pos,
                          last.V, &last.n_pos, settings.second_order);
    for (std::size_t i = 0; i < N; ++i) {
      last.sink_neg[i] = settings.recombination * pos.n[i];
    }
    neg = carry_neg.solve(negative, s.Ex, s.Ey, settings.wind, last.inflow_neg, last.sink_neg,
                          last.V, &last.n_neg, settings.second_order);
  }
  s.model = settings.emission;
  s.emission = emitters.mean_density();
  s.node_emission = emitters.density();
  s.iterations = std::min(s.iterations, settings.max_iterations);  // (the loop counts one past)
  if (!any_emitter) {
    s.iterations = 0;
    s.converged = true;
    field_of(mesh, fem, s.V, s.Ex, s.Ey);
    s.surface_charge = s.nominal_charge;
    charge.assign(N, 0.0);
  }
  // With no emitter nothing flows: every entry of both balances is zero.
  Balance none;
  none.emitted.assign(static_cast<std::size_t>(C), 0.0);
  none.to_conductor.assign(static_cast<std::size_t>(C), 0.0);
  s.positive = any_emitter ? balance_of(mesh, pos, C, e) : none;
  s.negative = any_emitter ? balance_of(mesh, neg, C, -e) : none;

  // The fate of each emitter's ions: the latest transport solves again, each
  // with only that emitter's inflow (the other emitters of its polarity
  // holding no ions, so that they collect as they did), the same face
  // factors and sinks, and nothing held back.
  s.fates.assign(static_cast<std::size_t>(C), none);
  for (int c = 0; c < C && any_emitter; ++c) {
    const int emits = problem.conductors[static_cast<std::size_t>(c)].emits;
    if (emits == 0) {
      continue;
    }
    std::vector<double> inflow = emits > 0 ? last.inflow_pos : last.inflow_neg;
    for (std::size_t i = 0; i < N; ++i) {
      if (!std::isnan(inflow[i]) && mesh.boundary[i] != c) {
        inflow[i] = 0.0;
      }
    }
    const Transport t =
        emits > 0 ? carry_pos.solve(positive, s.Ex, s.Ey, settings.wind, inflow, last.sink_pos,
                                    last.V, &last.n_pos, settings.second_order, false)
                  : carry_neg.solve(negative, s.Ex, s.Ey, settings.wind, inflow, last.sink_neg,
                                    last.V, &last.n_neg, settings.second_order, false);
    Balance b = balance_of(mesh, t, C, emits > 0 ? e : -e);
    for (int k = 0; k < C; ++k) {
      if (k != c) {  // ions arriving at another emitter
        b.to_conductor[static_cast<std::size_t>(k)] -= b.emitted[static_cast<std::size_t>(k)];
        b.emitted[static_cast<std::size_t>(k)] = 0.0;
      }
    }
    s.fates[static_cast<std::size_t>(c)] = b;
  }
  for (int c = 0; c < C; ++c) {
    const auto at = static_cast<std::size_t>(c);
    const double I = s.positive.emitted[at] + s.negative.emitted[at] -
                     s.positive.to_conductor[at] - s.negative.to_conductor[at];
    s.current.push_back(I);
    s.loss.push_back(problem.conductors[at].volts == 0.0 ? 0.0 : problem.conductors[at].volts * I);
  }

  const std::vector<double> q0 = poisson.boundary_charge(s.V0, no_charge);
  const std::vector<double> q = poisson.boundary_charge(s.V, charge);
  s.node_charge0 = q0;
  s.node_charge = q;
  for (std::size_t i = 0; i < N; ++i) {
    if (mesh.boundary[i] == static_cast<int>(Boundary::Far)) {
      s.far_charge += q[i];
    }
  }
  // The ground fields with the sign of the pole above: minus the vertical
  // field, from the ground's surface charge [V/m]; the current density from
  // the ions' flux into the ground [A/m2].
  const std::vector<std::array<int, 2>> next = ground_neighbours(mesh);
  std::vector<double> down(N, 0.0);
  for (std::size_t i = 0; i < N && any_emitter; ++i) {
    down[i] = e * (pos.boundary_out[i] - neg.boundary_out[i]);
  }
  for (std::size_t k = 0; k < mesh.ground_nodes.size(); ++k) {
    const int g = mesh.ground_nodes[k];
    s.ground_x.push_back(mesh.x[static_cast<std::size_t>(g)]);
    s.ground_enom.push_back(-along_ground(fem, next, q0, g) / problem.eps0);
    s.ground_eenh.push_back(-along_ground(fem, next, q, g) / problem.eps0);
    s.ground_current.push_back(along_ground(fem, next, down, g));
    s.ground_npos.push_back(s.n_pos[static_cast<std::size_t>(g)]);
    s.ground_nneg.push_back(s.n_neg[static_cast<std::size_t>(g)]);
  }
  return s;
}

}  // namespace ionbelt::field
