// The surface gradients of the conductors on the mesh, from the boundary
// charge of their surface nodes (the residuals of the Poisson rows: the flux
// of eps0 E through each node's share of the surface, which add up exactly to
// the conductor's charge). V/m.
//
// A node's own estimate of the local surface field, its boundary charge over
// eps0 times its boundary length (half of each surface edge at it), scatters
// from node to node with the shapes of the triangles at it: against a charge
// simulation of bundles with 128 elements round each subconductor by -0.3 to
// +0.6 %, and the largest node of a subconductor then takes the largest
// scatter (+0.2 % on its maximum). The field round a cylinder is smooth (on
// a subconductor of a bundle its harmonics fall as (r / s)^k), so the local
// field is taken as a Fourier series in the angle about the cylinder's centre,
// up to kSurfaceHarmonics, fitted to the nodes' estimates by least squares
// weighted by their boundary lengths: within 0.1 % of the charge simulation
// at every node, and on the maxima (docs/field-validation.md).
//
// The mean surface field of a conductor is its charge over eps0 times its
// perimeter (the meshed polygons'). With every subconductor of a bundle
// meshed these are the subconductor surface gradients; on an equivalent
// cylinder they are that cylinder's own surface field, not a subconductor's.
#pragma once

#include <vector>

#include "field/fem.h"
#include "field/mesh.h"

namespace ionbelt::field {

// The highest harmonic of the fitted surface field (fewer where a cylinder
// has fewer than 4 nodes per harmonic).
constexpr int kSurfaceHarmonics = 8;

// Per node: each surface node's own estimate of the local surface field
// [V/m], its boundary charge over eps0 times its boundary length (outward,
// with the sign of its charge); NaN off the conductors. `boundary_charge`
// per node [C/m], `eps0` [F/m].
std::vector<double> node_surface_field(const Mesh& mesh, const Fem& fem,
                                       const std::vector<double>& boundary_charge, double eps0);

// Per node: the fitted local surface field at the node [V/m]; NaN off the
// conductors. `cylinders`: the domain's (Mesh::surface indexes them).
std::vector<double> surface_field(const Mesh& mesh, const Fem& fem,
                                  const std::vector<Cylinder>& cylinders,
                                  const std::vector<double>& boundary_charge, double eps0);

struct SurfaceGradients {
  double max = 0.0;             // the largest fitted local surface field [V/m]
  double mean = 0.0;            // charge / (eps0 x perimeter) [V/m]
  double mean_of_maxima = 0.0;  // the mean over its cylinders of the largest on each [V/m]
  int cylinders = 0;            // the cylinders (subconductors) its surface nodes lie on
};

// Per conductor 0 .. sign.size() - 1, with its fields taken times sign[c]
// (+1 or -1: the bundle's polarity, so that a negative bundle's gradients
// are magnitudes too). The maxima are those of the fitted series round each
// cylinder, between the nodes as well.
std::vector<SurfaceGradients> surface_gradients(const Mesh& mesh, const Fem& fem,
                                                const std::vector<Cylinder>& cylinders,
                                                const std::vector<double>& boundary_charge,
                                                double eps0, const std::vector<double>& sign);

}  // namespace ionbelt::field
