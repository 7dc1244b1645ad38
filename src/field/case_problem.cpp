// The field problem of a case; see case_problem.h.
#include "field/case_problem.h"

#include <algorithm>
#include <cmath>

#include "electro/surface_gradient.h"
#include "field/subconductors.h"
#include "model/case_text.h"

namespace ionbelt::field {

Problem case_problem(const Electrostatics& c, const std::vector<double>& ground_x,
                     double far_factor, bool real_bundles) {
  const AREA& m = c.metric;  // metres, DIAM in mm
  Problem p;
  p.eps0 = D(c.b.EPS0);
  p.mobility_pos = D(m.AMOBP);
  p.mobility_neg = D(m.AMOBN);
  const double pi_eps0 = D(c.b.PI) * D(c.b.EPS0);
  double top = 0.0, wide = 0.0;
  for (int i = 1; i <= m.NB; ++i) {
    if (real_bundles) {
      for (const Cylinder& sub :
           subconductors(D(m.XB(i)), D(m.YB(i)), static_cast<int>(D(m.NCOND(i))),
                         0.0005 * D(m.DIAM(i)), 0.01 * D(m.SPAC(i)), i - 1)) {
        p.domain.cylinders.push_back(sub);
      }
    } else {
      p.domain.cylinders.push_back({D(m.XB(i)), D(m.YB(i)), 0.5 * D(m.DEQ(i))});
    }
    Conductor k;
    k.name = case_text(m.BNAME(i).trimmed());
    k.volts = 1000.0 * D(m.KV(i));
    const double esub = mean_surface_gradient(c.b.Q(i), pi_eps0, m.DIAM(i), m.NCOND(i));  // [V/cm]
    const double eon = k.volts < 0.0 ? D(m.EONN) : D(m.EONP);                             // [V/cm]
    const bool same_sign = (c.b.Q(i) > 0.0f) == (k.volts > 0.0);
    if (k.volts != 0.0 && same_sign && std::fabs(esub) > eon) {
      k.emits = k.volts > 0.0 ? 1 : -1;
    }
    // The line charge at which the program's gradient equals onset [C/m].
    k.onset_charge = std::copysign(eon * pi_eps0 * D(m.DIAM(i)) * D(m.NCOND(i)) / 10.0, k.volts);
    // The program's line charge takes 1/(2 pi eps0) as its constant CK
    // (1.8e10 m/F, 0.14 % above the value of eps0); the nominal charge it is
    // compared with is the mesh's, with eps0 itself, so it is taken with eps0.
    k.line_charge = D(c.b.Q(i)) * D(c.b.CK) * 2.0 * D(c.b.PI) * D(c.b.EPS0);
    p.conductors.push_back(k);
    top = std::max(top, D(m.YB(i)));
    wide = std::max(wide, std::fabs(D(m.XB(i))));
  }
  for (double x : ground_x) {
    p.domain.ground_x.push_back(x);
    wide = std::max(wide, std::fabs(x));
  }
  p.domain.far_radius = std::max({40.0 * top, 6.0 * wide, 200.0}) * far_factor;
  return p;
}

Problem case_problem(const AREA& read, double far_factor, bool real_bundles) {
  const Electrostatics e = case_electrostatics(read);
  std::vector<double> ground_x;
  for (int k = 1; k <= e.metric.NX; ++k) {
    ground_x.push_back(D(e.metric.XG(k)));
  }
  return case_problem(e, ground_x, far_factor, real_bundles);
}

}  // namespace ionbelt::field
