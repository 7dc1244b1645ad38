// Upwind transport of one ion species; see transport.h.
#include "field/transport.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>
#include <utility>

namespace ionbelt::field {
namespace {

// Inflow over outflow coefficient of a cell beyond which it is held back.
constexpr double kAccumulation = 2.0;
// The sweep order is sorted again every this many calls.
constexpr int kResort = 8;
// Sweeps of a call that sweeps until converged, at most.
constexpr int kMostSweeps = 2000;

}  // namespace

Transporter::Transporter(const Mesh& mesh, const Fem& fem, int conductors)
    : mesh_(mesh), fem_(fem), conductors_(conductors) {
  const std::size_t N = mesh.size();
  // Each node's faces in the faces' order: the face's index for the node it
  // points away from, its complement (~f) for the node it points to.
  first_.assign(N + 1, 0);
  for (const DualFace& face : fem.faces) {
    ++first_[static_cast<std::size_t>(face.from) + 1];
    ++first_[static_cast<std::size_t>(face.to) + 1];
  }
  std::partial_sum(first_.begin(), first_.end(), first_.begin());
  other_.resize(static_cast<std::size_t>(first_[N]));
  face_.resize(static_cast<std::size_t>(first_[N]));
  std::vector<int> fill(first_.begin(), first_.end() - 1);
  reach_.resize(fem.faces.size());
  for (std::size_t f = 0; f < fem.faces.size(); ++f) {
    const DualFace& face = fem.faces[f];
    const auto a = static_cast<std::size_t>(fill[static_cast<std::size_t>(face.from)]++);
    other_[a] = face.to;
    face_[a] = static_cast<int>(f);
    const auto b = static_cast<std::size_t>(fill[static_cast<std::size_t>(face.to)]++);
    other_[b] = face.from;
    face_[b] = ~static_cast<int>(f);
    // The face's midpoint: halfway between the edge's midpoint and the
    // triangle's centroid.
    const auto& v = mesh.triangles[static_cast<std::size_t>(face.triangle)];
    const double cx = (mesh.x[v[0]] + mesh.x[v[1]] + mesh.x[v[2]]) / 3.0;
    const double cy = (mesh.y[v[0]] + mesh.y[v[1]] + mesh.y[v[2]]) / 3.0;
    const double mx = 0.25 * (mesh.x[face.from] + mesh.x[face.to]) + 0.5 * cx;
    const double my = 0.25 * (mesh.y[face.from] + mesh.y[face.to]) + 0.5 * cy;
    reach_[f] = {mx - mesh.x[face.from], my - mesh.y[face.from], mx - mesh.x[face.to],
                 my - mesh.y[face.to]};
  }
  weight_.assign(N, 0.0);
  for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
    for (std::size_t k = 0; k < 3; ++k) {
      weight_[static_cast<std::size_t>(mesh.triangles[t][k])] += fem.area[t];
    }
  }
}

void Transporter::prepare(const Species& species, const std::vector<double>& Ex,
                          const std::vector<double>& Ey, double wind,
                          const std::vector<double>& inflow, const std::vector<double>& V,
                          const std::vector<double>* start, bool second_order) {
  const Mesh& mesh = mesh_;
  const Fem& fem = fem_;
  const std::size_t N = mesh.size();
  const double s = species.sign * species.mobility;
  // The flux coefficient of each face (from -> to) [m2/s].
  std::vector<double>& flux = flux_;
  flux.resize(fem.faces.size());
  for (std::size_t f = 0; f < fem.faces.size(); ++f) {
    const DualFace& face = fem.faces[f];
    const int t = face.triangle;
    flux[f] = (s * Ex[t] + wind) * face.nx + s * Ey[t] * face.ny;
  }

  // Second-order face densities: a face passes the upwind node's density
  // extrapolated by its gradient to the face's midpoint, kept between the
  // two nodes' densities so that no new extreme appears. The extrapolation
  // is taken from the density `start` as a factor on the upwind density
  // (at most 2), which keeps the system linear with positive coefficients
  // and every face's flux the same for both its cells; once the outer
  // iteration stands still the factors are those of the solution itself.
  if (second_order && start != nullptr) {
    const std::vector<double>& n0 = *start;
    // Per node, the area-weighted mean of the gradients of its triangles
    // (times the area of its triangles).
    std::vector<double>& gx = gx_;
    std::vector<double>& gy = gy_;
    gx.assign(N, 0.0);
    gy.assign(N, 0.0);
    for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
      const auto& v = mesh.triangles[t];
      double tx = 0.0, ty = 0.0;
      for (std::size_t k = 0; k < 3; ++k) {
        tx += n0[static_cast<std::size_t>(v[k])] * fem.gx[t][k];
        ty += n0[static_cast<std::size_t>(v[k])] * fem.gy[t][k];
      }
      for (std::size_t k = 0; k < 3; ++k) {
        const auto node = static_cast<std::size_t>(v[k]);
        gx[node] += fem.area[t] * tx;
        gy[node] += fem.area[t] * ty;
      }
    }
    for (std::size_t f = 0; f < fem.faces.size(); ++f) {
      const DualFace& face = fem.faces[f];
      const bool forward = flux[f] > 0.0;
      const auto up = static_cast<std::size_t>(forward ? face.from : face.to);
      const auto down = static_cast<std::size_t>(forward ? face.to : face.from);
      if (flux[f] == 0.0 || n0[up] <= 0.0) {
        continue;
      }
      const std::array<double, 4>& r = reach_[f];
      const double rise =
          (gx[up] * (forward ? r[0] : r[2]) + gy[up] * (forward ? r[1] : r[3])) / weight_[up];
      const double step = n0[down] - n0[up];
      const double kept = rise * step <= 0.0 ? 0.0 : (std::fabs(rise) < std::fabs(step) ? rise : step);
      flux[f] *= std::min(2.0, 1.0 + kept / n0[up]);
    }
  }

  std::vector<double>& boundary_flux = boundary_flux_;  // outflow coefficient through the boundary
  boundary_flux.assign(N, 0.0);
  for (const BoundaryFace& face : fem.boundary_faces) {
    const double F = (s * Ex[face.triangle] + wind) * face.nx + s * Ey[face.triangle] * face.ny;
    if (F > 0.0) {
      boundary_flux[face.node] += F;
    }
  }

  // Sweep order: upwind first. The ions' velocity s E + w is minus the
  // gradient of psi = s V - w x, so they run down psi (without wind: positive
  // ions down the potential, negative ones up it).
  if (calls_ % kResort == 0 || sign_ != species.sign || order_.size() != N) {
    key_.resize(N);
    for (std::size_t i = 0; i < N; ++i) {
      key_[i] = s * V[i] - wind * mesh.x[i];
    }
    order_.resize(N);
    std::iota(order_.begin(), order_.end(), 0);
    std::sort(order_.begin(), order_.end(), [&](int a, int b) {
      return key_[static_cast<std::size_t>(a)] > key_[static_cast<std::size_t>(b)];
    });
    sign_ = species.sign;
    position_.resize(N);
    for (std::size_t p = 0; p < N; ++p) {
      position_[static_cast<std::size_t>(order_[p])] = static_cast<int>(p);
    }
    // The faces of each node laid out in sweep order, so that packing the
    // rows below reads them in sequence.
    sweep_first_.resize(N + 1);
    sweep_face_.resize(other_.size());
    sweep_other_.resize(other_.size());
    sweep_sign_.resize(other_.size());
    std::size_t at = 0;
    for (std::size_t p = 0; p < N; ++p) {
      const auto i = static_cast<std::size_t>(order_[p]);
      sweep_first_[p] = static_cast<int>(at);
      for (int k = first_[i]; k < first_[i + 1]; ++k, ++at) {
        const int f = face_[static_cast<std::size_t>(k)];
        sweep_face_[at] = f >= 0 ? f : ~f;
        sweep_sign_[at] = f >= 0 ? 1.0 : -1.0;
        sweep_other_[at] = position_[static_cast<std::size_t>(other_[static_cast<std::size_t>(k)])];
      }
    }
    sweep_first_[N] = static_cast<int>(at);
  }
  ++calls_;

  prepared_ = true;
  start_ = start != nullptr ? *start : std::vector<double>(N, 0.0);
  held_.resize(N);
  largest_ = 0.0;
  for (std::size_t i = 0; i < N; ++i) {
    held_[i] = !std::isnan(inflow[i]);
    if (held_[i]) {
      start_[i] = inflow[i];
      largest_ = std::max(largest_, inflow[i]);
    }
  }
  // No ions anywhere and none coming in (a monopole's other species): none
  // anywhere after the sweeps either.
  empty_ = largest_ == 0.0 &&
           std::all_of(start_.begin(), start_.end(), [](double v) { return v == 0.0; });
  if (empty_) {
    return;
  }

  // The rows of the free cells in sweep order, packed: per row its node, the
  // upwind cells it takes in from (by their place in the order) with their
  // flux coefficients, the sum of those and its outflow coefficient through
  // its faces and the boundary.
  // (Written without branches on the faces' directions, which follow no
  // pattern: a face's terms are stored in any case and kept by advancing
  // past them when it brings ions in; adding 0 leaves a sum unchanged.)
  rows_.clear();
  row_.clear();
  diagonal_.clear();
  taken_in_.clear();
  source_.resize(sweep_face_.size());
  coef_.resize(sweep_face_.size());
  std::size_t taken = 0;
  for (std::size_t p = 0; p < N; ++p) {
    const auto i = static_cast<std::size_t>(order_[p]);
    if (!std::isnan(inflow[i])) {
      continue;
    }
    rows_.push_back(static_cast<int>(p));
    row_.push_back(static_cast<int>(taken));
    double out = 0.0, inflow_coef = 0.0;
    for (int k = sweep_first_[p]; k < sweep_first_[p + 1]; ++k) {
      const auto a = static_cast<std::size_t>(k);
      const double F = sweep_sign_[a] * flux[static_cast<std::size_t>(sweep_face_[a])];
      out += F > 0.0 ? F : 0.0;
      const bool in = F < 0.0;
      source_[taken] = sweep_other_[a];
      coef_[taken] = -F;
      inflow_coef += in ? -F : 0.0;
      taken += in ? 1 : 0;
    }
    diagonal_.push_back(out + boundary_flux[i]);
    taken_in_.push_back(inflow_coef);
  }
  row_.push_back(static_cast<int>(taken));
}

Transport Transporter::finish(const std::vector<double>& sink, bool hold_back, int max_sweeps) {
  const Mesh& mesh = mesh_;
  const Fem& fem = fem_;
  const std::size_t N = mesh.size();
  if (!prepared_) {
    throw std::logic_error("Transporter::finish without a prepared solve");
  }
  prepared_ = false;
  const std::vector<char>& held = held_;
  const std::vector<double>& flux = flux_;
  const std::vector<double>& boundary_flux = boundary_flux_;
  Transport r;
  r.n = std::move(start_);
  if (empty_) {
    r.boundary_out.assign(N, 0.0);
    r.emitted.assign(static_cast<std::size_t>(conductors_), 0.0);
    r.sweeps = 0;
    return r;
  }

  // Each row's outflow coefficient gains its recombination. Where the cell
  // takes in far more flux per density than it passes on (the ions converge
  // on an opposite space charge), the sweeps have no bounded solution to go
  // to: the excess is held back against the density the cell starts from, a
  // step in pseudo-time that vanishes once the outer iteration stands still.
  // A flow that merely converges on a collecting conductor takes in a little
  // more than it passes on, and is left alone.
  constant_.resize(rows_.size());
  for (std::size_t j = 0; j < rows_.size(); ++j) {
    const auto i = static_cast<std::size_t>(order_[static_cast<std::size_t>(rows_[j])]);
    const double diagonal = diagonal_[j] + sink[i] * fem.cell[i];
    const double held = hold_back ? std::max(0.0, taken_in_[j] - kAccumulation * diagonal) : 0.0;
    diagonal_[j] = diagonal + held;
    constant_[j] = held * r.n[i];
  }

  std::vector<double>& n = n_;
  n.resize(N);
  for (std::size_t p = 0; p < N; ++p) {
    n[p] = r.n[static_cast<std::size_t>(order_[p])];
  }
  const double largest = largest_;
  const int most = max_sweeps > 0 ? max_sweeps : kMostSweeps;
  for (r.sweeps = 1; r.sweeps <= most; ++r.sweeps) {
    double change = 0.0;
    for (std::size_t j = 0; j < rows_.size(); ++j) {
      double in = 0.0;
      for (int k = row_[j]; k < row_[j + 1]; ++k) {
        in += coef_[static_cast<std::size_t>(k)] * n[static_cast<std::size_t>(source_[static_cast<std::size_t>(k)])];
      }
      in += constant_[j];
      const double value = diagonal_[j] > 0.0 ? in / diagonal_[j] : 0.0;
      double& at = n[static_cast<std::size_t>(rows_[j])];
      change = std::max(change, std::fabs(value - at));
      at = value;
    }
    if (change <= 1e-10 * std::max(largest, 1.0)) {
      break;
    }
  }
  r.sweeps = std::min(r.sweeps, most);
  for (std::size_t p = 0; p < N; ++p) {
    r.n[static_cast<std::size_t>(order_[p])] = n[p];
  }

  // Fluxes for the charge balance.
  r.boundary_out.assign(N, 0.0);
  r.emitted.assign(static_cast<std::size_t>(conductors_), 0.0);
  for (std::size_t i = 0; i < N; ++i) {
    // Only free cells pass ions out of the domain: a node that holds its
    // emitted density is not part of the balance.
    r.boundary_out[i] = !held[i] ? boundary_flux[i] * r.n[i] : 0.0;
    if (!held[i]) {
      r.recombined += sink[i] * fem.cell[i] * r.n[i];
    }
  }
  for (std::size_t f = 0; f < fem.faces.size(); ++f) {
    const DualFace& face = fem.faces[f];
    const bool from_fixed = held[static_cast<std::size_t>(face.from)] != 0;
    const bool to_fixed = held[static_cast<std::size_t>(face.to)] != 0;
    if (from_fixed == to_fixed) {
      continue;
    }
    const double F = flux[f];
    const double carried = F * r.n[static_cast<std::size_t>(F > 0.0 ? face.from : face.to)];
    const int fixed = from_fixed ? face.from : face.to;
    const int c = mesh.boundary[static_cast<std::size_t>(fixed)];
    if (c >= 0 && c < conductors_) {
      r.emitted[static_cast<std::size_t>(c)] += from_fixed ? carried : -carried;
    }
  }
  return r;
}

Transport Transporter::solve(const Species& species, const std::vector<double>& Ex,
                             const std::vector<double>& Ey, double wind,
                             const std::vector<double>& inflow, const std::vector<double>& sink,
                             const std::vector<double>& V, const std::vector<double>* start,
                             bool second_order, bool hold_back, int max_sweeps) {
  prepare(species, Ex, Ey, wind, inflow, V, start, second_order);
  return finish(sink, hold_back, max_sweeps);
}

Transport transport(const Mesh& mesh, const Fem& fem, const Species& species,
                    const std::vector<double>& Ex, const std::vector<double>& Ey, double wind,
                    const std::vector<double>& inflow, const std::vector<double>& sink,
                    const std::vector<double>& V, int conductors,
                    const std::vector<double>* start, bool second_order, bool hold_back) {
  Transporter one(mesh, fem, conductors);
  return one.solve(species, Ex, Ey, wind, inflow, sink, V, start, second_order, hold_back);
}

}  // namespace ionbelt::field
