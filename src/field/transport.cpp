// Upwind transport of one ion species; see transport.h.
#include "field/transport.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace ionbelt::field {
namespace {

// Inflow over outflow coefficient of a cell beyond which it is held back.
constexpr double kAccumulation = 2.0;

}  // namespace

Transport transport(const Mesh& mesh, const Fem& fem, const Species& species,
                    const std::vector<double>& Ex, const std::vector<double>& Ey, double wind,
                    const std::vector<double>& inflow, const std::vector<double>& sink,
                    const std::vector<double>& V, int conductors,
                    const std::vector<double>* start, bool second_order, bool hold_back) {
  const std::size_t N = mesh.size();
  const double s = species.sign * species.mobility;
  // The flux coefficient of each face (from -> to) [m2/s].
  std::vector<double> flux(fem.faces.size());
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
  std::vector<double> factor(fem.faces.size(), 1.0);
  if (second_order && start != nullptr) {
    const std::vector<double>& n0 = *start;
    // Per node, the area-weighted mean of the gradients of its triangles.
    std::vector<double> gx(N, 0.0), gy(N, 0.0), weight(N, 0.0);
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
        weight[node] += fem.area[t];
      }
    }
    for (std::size_t f = 0; f < fem.faces.size(); ++f) {
      const DualFace& face = fem.faces[f];
      const auto up = static_cast<std::size_t>(flux[f] > 0.0 ? face.from : face.to);
      const auto down = static_cast<std::size_t>(flux[f] > 0.0 ? face.to : face.from);
      if (flux[f] == 0.0 || n0[up] <= 0.0) {
        continue;
      }
      // The face's midpoint: halfway between the edge's midpoint and the
      // triangle's centroid.
      const auto& v = mesh.triangles[static_cast<std::size_t>(face.triangle)];
      const double cx = (mesh.x[v[0]] + mesh.x[v[1]] + mesh.x[v[2]]) / 3.0;
      const double cy = (mesh.y[v[0]] + mesh.y[v[1]] + mesh.y[v[2]]) / 3.0;
      const double mx = 0.25 * (mesh.x[up] + mesh.x[down]) + 0.5 * cx;
      const double my = 0.25 * (mesh.y[up] + mesh.y[down]) + 0.5 * cy;
      const double rise = (gx[up] * (mx - mesh.x[up]) + gy[up] * (my - mesh.y[up])) / weight[up];
      const double step = n0[down] - n0[up];
      const double kept = rise * step <= 0.0 ? 0.0 : (std::fabs(rise) < std::fabs(step) ? rise : step);
      factor[f] = std::min(2.0, 1.0 + kept / n0[up]);
    }
  }

  // Outflow of each cell (diagonal) and the inflows from its upwind neighbours.
  std::vector<double> out(N, 0.0);
  std::vector<int> count(N + 1, 0);
  for (std::size_t f = 0; f < fem.faces.size(); ++f) {
    const DualFace& face = fem.faces[f];
    flux[f] *= factor[f];
    if (flux[f] > 0.0) {
      out[face.from] += flux[f];
      ++count[face.to + 1];
    } else if (flux[f] < 0.0) {
      out[face.to] -= flux[f];
      ++count[face.from + 1];
    }
  }
  std::partial_sum(count.begin(), count.end(), count.begin());
  std::vector<int> in_node(static_cast<std::size_t>(count[N]));
  std::vector<double> in_coef(static_cast<std::size_t>(count[N]));
  std::vector<int> fill(count.begin(), count.end() - 1);
  for (std::size_t f = 0; f < fem.faces.size(); ++f) {
    const DualFace& face = fem.faces[f];
    const double F = flux[f];
    if (F > 0.0) {
      const int at = fill[face.to]++;
      in_node[at] = face.from;
      in_coef[at] = F;
    } else if (F < 0.0) {
      const int at = fill[face.from]++;
      in_node[at] = face.to;
      in_coef[at] = -F;
    }
  }
  std::vector<double> boundary_flux(N, 0.0);  // outflow coefficient through the boundary
  for (const BoundaryFace& face : fem.boundary_faces) {
    const double F = (s * Ex[face.triangle] + wind) * face.nx + s * Ey[face.triangle] * face.ny;
    if (F > 0.0) {
      boundary_flux[face.node] += F;
    }
  }

  // Per node, the sum of its inflow coefficients.
  std::vector<double> inflow_coef(N, 0.0);
  for (std::size_t i = 0; i < N; ++i) {
    for (int k = count[i]; k < count[i + 1]; ++k) {
      inflow_coef[i] += in_coef[static_cast<std::size_t>(k)];
    }
  }

  // Sweep order: upwind first.
  std::vector<int> order(N);
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(),
            [&](int a, int b) { return species.sign > 0 ? V[a] > V[b] : V[a] < V[b]; });

  Transport r;
  r.n = start != nullptr ? *start : std::vector<double>(N, 0.0);
  const std::vector<double> start_n = r.n;
  for (std::size_t i = 0; i < N; ++i) {
    if (!std::isnan(inflow[i])) {
      r.n[i] = inflow[i];
    }
  }
  double largest = 0.0;
  for (std::size_t i = 0; i < N; ++i) {
    if (!std::isnan(inflow[i])) {
      largest = std::max(largest, inflow[i]);
    }
  }
  for (r.sweeps = 1; r.sweeps <= 2000; ++r.sweeps) {
    double change = 0.0;
    for (const int i : order) {
      if (!std::isnan(inflow[static_cast<std::size_t>(i)])) {
        continue;
      }
      double in = 0.0;
      for (int k = count[i]; k < count[i + 1]; ++k) {
        in += in_coef[static_cast<std::size_t>(k)] *
              r.n[static_cast<std::size_t>(in_node[static_cast<std::size_t>(k)])];
      }
      const double diagonal =
          out[i] + boundary_flux[i] + sink[static_cast<std::size_t>(i)] * fem.cell[i];
      // Where the cell takes in far more flux per density than it passes on
      // (the ions converge on an opposite space charge), the sweeps have no
      // bounded solution to go to: the excess is held back against the density
      // the cell starts from, a step in pseudo-time that vanishes once the outer
      // iteration stands still. A flow that merely converges on a collecting
      // conductor takes in a little more than it passes on, and is left alone.
      const double held =
          hold_back
              ? std::max(0.0, inflow_coef[static_cast<std::size_t>(i)] - kAccumulation * diagonal)
              : 0.0;
      in += held * start_n[static_cast<std::size_t>(i)];
      const double n = diagonal + held > 0.0 ? in / (diagonal + held) : 0.0;
      change = std::max(change, std::fabs(n - r.n[static_cast<std::size_t>(i)]));
      r.n[static_cast<std::size_t>(i)] = n;
    }
    if (change <= 1e-10 * std::max(largest, 1.0)) {
      break;
    }
  }

  // Fluxes for the charge balance.
  r.boundary_out.assign(N, 0.0);
  r.emitted.assign(static_cast<std::size_t>(conductors), 0.0);
  for (std::size_t i = 0; i < N; ++i) {
    // Only free cells pass ions out of the domain: a node that holds its
    // emitted density is not part of the balance.
    r.boundary_out[i] = std::isnan(inflow[i]) ? boundary_flux[i] * r.n[i] : 0.0;
    if (std::isnan(inflow[i])) {
      r.recombined += sink[i] * fem.cell[i] * r.n[i];
    }
  }
  for (std::size_t f = 0; f < fem.faces.size(); ++f) {
    const DualFace& face = fem.faces[f];
    const bool from_fixed = !std::isnan(inflow[static_cast<std::size_t>(face.from)]);
    const bool to_fixed = !std::isnan(inflow[static_cast<std::size_t>(face.to)]);
    if (from_fixed == to_fixed) {
      continue;
    }
    const double F = flux[f];
    const double carried = F * r.n[static_cast<std::size_t>(F > 0.0 ? face.from : face.to)];
    const int fixed = from_fixed ? face.from : face.to;
    const int c = mesh.boundary[static_cast<std::size_t>(fixed)];
    if (c >= 0 && c < conductors) {
      r.emitted[static_cast<std::size_t>(c)] += from_fixed ? carried : -carried;
    }
  }
  return r;
}

}  // namespace ionbelt::field
