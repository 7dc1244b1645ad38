// The exact (continuous) unipolar ion flow under one positive conductor above a
// perfectly conducting ground, in the model the program solves numerically:
// the space charge scales the nominal field along a flux line without turning
// it, and the surface gradient of a conductor in corona stays at onset.
//
// The nominal flux lines of a line charge Q at (0, h) and its image -Q at
// (0, -h) are circles through both charges. Along the circle from ground point
// (x0, 0) the program's quantities are functions of the bipolar coordinate
// eta = ln(r2 / r1) (r1, r2 the distances to the charge and to its image): the
// nominal field, its integral and the nominal transit integral tau have closed
// forms, and only the voltage condition needs a quadrature (adaptive
// Gauss-Kronrod, relative tolerance 1e-13) and a root (Brent) for the surface
// charge density. Relative accuracy of every result: 1e-12 or better.
//
// Constants are the program's single-precision literals widened to double:
// PI = 3.1415927f, EPS0 = 8.854e-12f [F/m], CK = 1.8e10f [m/F] (standing for
// 1/(2 pi eps0) in the potential coefficient, 0.14 % off it), 6.242e12f
// [elementary charges per C, per 1e6 cm3/m3]. In double: DEQ = DIAM / 1000 [m],
// Q = 1000 KV / (CK ln(4 h / DEQ)) [C/m], ESUB = 10 Q / (PI EPS0 DIAM) [V/cm].
//
// Voltage condition: by default the line integral of the space-charge field
// from the ground point to the equivalent surface equals the conductor
// voltage V, as in the program, which closes every traced line at V. The
// nominal field's own integral over the same path differs from V by about
// 1e-4 (the equivalent surface of a charge above ground is not an exact
// equipotential); VoltageCondition::Nominal uses that integral instead, which
// makes the space charge vanish exactly at onset.
#pragma once

#include <functional>

namespace ionbelt::exact {

inline const double kPi = static_cast<double>(3.1415927f);
inline const double kEps0 = static_cast<double>(8.854e-12f);  // [F/m]
inline const double kCK = static_cast<double>(1.8e10f);       // [m/F]
inline const double kIonsPerCoulombCm3 = static_cast<double>(6.242e12f);

struct Conductor {
  double h_m;           // height of the conductor centre [m]
  double diam_mm;       // conductor diameter [mm]
  double kv;            // conductor voltage, positive [kV]
  double eon_v_per_cm;  // onset gradient [V/cm]
  double mobility;      // ion mobility [m2/(V s)]
};

struct GroundResult {
  double ENOM;   // nominal ground field [kV/m]
  double EENH;   // ground field with space charge [kV/m]
  double CURG;   // ion current density at the ground [nA/m2]
  double IONG;   // ion density at the ground [ions/cm3] (not truncated)
  double TTR;    // ion transit time from the equivalent surface to the ground [s]
  double rho_b;  // charge density at the equivalent surface [C/m3]
};

enum class VoltageCondition {
  Applied,  // the space-charge field integrates to the conductor voltage
  Nominal,  // ... to the nominal field's integral over the same line
};

struct Options {
  VoltageCondition voltage = VoltageCondition::Applied;
  double tolerance = 1e-13;  // relative tolerance of the quadrature and the root
};

double line_charge(const Conductor& c);        // Q [C/m]
double surface_gradient(const Conductor& c);   // ESUB [V/cm]
double equivalent_radius(const Conductor& c);  // a = DEQ / 2 [m]

// The flux line from ground point (x0, 0), x0 >= 0, and the solution along it,
// as functions of eta from 0 (the ground point) to eta_surface (the
// equivalent surface, r1 = a).
struct FluxCircle {
  FluxCircle(const Conductor& c, double x0_m, const Options& options = {});

  double x(double eta) const;    // position on the line [m]
  double y(double eta) const;    // height [m]
  double E0(double eta) const;   // nominal field [V/m]
  double tau(double eta) const;  // integral of ds / E0 from here to the surface [m2/V]
  double E(double eta) const;    // field with space charge [V/m]
  double nominal_voltage() const { return CKQ * eta_surface; }  // integral of E0 ds [V]

  double h, CKQ, V, k, eta_surface;
  double s, q;          // h / sqrt(x0^2 + h^2) and x0 / sqrt(x0^2 + h^2)
  double t_surface;     // tanh(eta_surface / 2)
  double beta = 0.0;    // 2 rho_b / (k EPS0) [V/m2]; 0 without corona
  bool corona = false;  // ESUB > EON

 private:
  double I(double t) const;  // integral of (1 - u^2) / (s^2 + q^2 u^2)^2 from 0 to t
};

// Results at ground point x0 [m]. Without corona: EENH = ENOM, no current or
// ions, and TTR the transit time in the nominal field.
GroundResult one_conductor(const Conductor& c, double x0_m, const Options& options = {});

// Adaptive 7-15 point Gauss-Kronrod quadrature of f over [a, b] to the relative
// tolerance rel_tol of the whole integral.
double integrate(const std::function<double(double)>& f, double a, double b, double rel_tol);

}  // namespace ionbelt::exact
