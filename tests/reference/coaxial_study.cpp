// Mesh study of the 2-D ion-flow solver on the coaxial corona (a 5 mm wire at
// 100-200 kV inside a grounded 1 m cylinder, onset 3 MV/m, mobility
// 1.5e-4 m2/(V s)), against the exact solution: prints, per mesh, the node
// count, the corona current and the field at the outer cylinder with their
// relative errors [%]. Used for the table in docs/field-validation.md.
#include <cmath>
#include <cstdio>

#include "field/ion_field.h"
#include "reference/exact_coaxial.h"

using namespace ionbelt;

int main() {
  const double pi = 3.14159265358979323846;
  const exact::Coaxial c{0.005, 1.0, 3e6, 1.5e-4, 8.854e-12};
  struct Variant {
    const char* name;
    field::MeshSizes sizes;
  };
  const Variant variants[] = {
      {"coarse", {64, 0.12, 0.04, 1.0, 1.0}},
      {"medium", {128, 0.06, 0.02, 1.0, 1.0}},
      {"fine", {256, 0.03, 0.01, 1.0, 1.0}},
  };
  std::printf("| kV | mesh | nodes | current exact [uA/m] | error [%%] | E(R) exact [kV/m] | error [%%] |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  for (double kv : {100.0, 150.0, 200.0}) {
    const exact::CoaxialCorona e = exact::exact_coaxial_corona(c, kv * 1e3);
    for (const Variant& v : variants) {
      field::Problem p;
      p.domain.coaxial = true;
      p.domain.cylinders = {{0.0, 0.0, c.wire_radius}};
      p.domain.far_radius = c.outer_radius;
      p.conductors = {{"W", kv * 1e3, +1, 2.0 * pi * c.eps0 * c.wire_radius * c.onset_field}};
      p.mobility_pos = p.mobility_neg = c.mobility;
      p.eps0 = c.eps0;
      field::Settings s;
      s.sizes = v.sizes;
      const field::Solution r = field::solve(p, s);
      const double current = r.positive.emitted[0];
      const double far_field = -r.far_charge / (2.0 * pi * c.outer_radius * c.eps0);
      std::printf("| %.0f | %s | %zu | %.3f | %+.2f | %.2f | %+.2f |%s\n", kv, v.name,
                  r.mesh.size(), e.current * 1e6, 100.0 * (current / e.current - 1.0),
                  e.far_field * 1e-3, 100.0 * (far_field / e.far_field - 1.0),
                  r.converged ? "" : " not converged");
    }
  }
}
