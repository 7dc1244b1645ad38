// The computation of a case that the reader has accepted, as one call that
// returns its results: the constants, conversion of an English case to metric,
// line charges (MANGO), onset voltages, ion flow for every ground point (EFLD)
// and conversion back to the case's units, in that order. The program, the
// companion tool, the benchmark and the fuzz target all run it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "electro/onset.h"
#include "ionflow/flux_line.h"
#include "ionflow/point_status.h"
#include "model/records.h"
#include "parallel/progress_line.h"
#include "parallel/threads.h"

namespace ionbelt {

// Stores the physical constants PI, EPS0 and CK in B.
void store_constants(B& b);

struct ComputeOptions {
  Threads threads;           // threads for the flux lines (results do not depend on it)
  Numerics numerics;         // step limit and iteration (the program's by default)
  std::vector<real> ground;  // when not empty, replaces the case's ground row
                             // [case units]; any number of positions
  // Keeps the weak-field lines in Computation::console, as the program prints
  // them. A caller that does not print them leaves them out: a flux line that
  // runs to the step limit through a weak field writes a line a step.
  bool keep_console = true;
  ProgressLine* progress = nullptr;  // when given, counts the ground points to do and done
};

// One ground point's results, in metric units as the report prints them.
struct PointResult {
  real x;             // ground position as the report prints it [case units]
  real x_m;           // ground position as computed [m]
  real ENOM;          // nominal ground field [kV/m]
  real EENH;          // ground field with space charge [kV/m]
  real CURG;          // ion current density at the ground [nA/m2]
  std::int32_t IONG;  // ion density at the ground [ions/cm3]
  real TTR;           // ion transit time [s]
  std::int32_t IBND;  // bundle reached (0: none)
  real CURB;          // current density on the equivalent bundle surface [A/m2]
  real RHOB;          // charge density on the equivalent bundle surface [C/m3]
  PointStatus status;
};

struct Computation {
  AREA area{};    // the case after the run, back in its own units, with DEQ
  AREA metric{};  // the case as computed: lengths in metres
  B b{};          // constants, and the line charges Q [C/m]
  OnsetVoltages VON{};
  OUT out{};  // results of the case's ground points 1..NX (the report's)
  PointStatuses status{};
  std::vector<PointResult> points;  // every ground point, also a replaced row's
  std::string console;              // weak-field lines, as the console shows them
                                    // (empty unless ComputeOptions::keep_console)
  std::string report;               // ion-flow warning lines, as the report file holds them
  std::int64_t steps = 0;           // flux-line steps taken
};

// The electrostatics of a case without its flux lines: the constants, the
// case in metres with its equivalent diameters DEQ, the line charges Q
// (MANGO) and the onset voltages, as compute_case has them.
struct Electrostatics {
  AREA metric{};  // lengths in metres, DIAM in mm, SPAC in cm, DEQ in m
  B b{};          // constants, and the line charges Q [C/m]
  OnsetVoltages VON{};
};

// The electrostatics of the case `read` (in its own units, as the reader left
// it, with the ground row it is to be computed for).
Electrostatics case_electrostatics(const AREA& read);

// Runs the case `read` as the reader left it. With a replaced ground row, `area`
// and `out` hold its first 100 positions and `points` all of them.
Computation compute_case(const AREA& read, const ComputeOptions& options = {});

}  // namespace ionbelt
