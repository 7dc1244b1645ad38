// One case file run without the console dialogue and without a report file:
// read and checked by the case reader, computed, and gathered with its
// messages, per-bundle electrostatics and per-point results.
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "electro/onset.h"
#include "ionflow/point_status.h"
#include "model/records.h"

namespace ionbelt {

enum class CaseOutcome { Ran, Refused, Unreadable };

struct CaseRun {
  std::string path;
  CaseOutcome outcome = CaseOutcome::Unreadable;
  std::vector<std::string> messages;  // reader's messages, then the ion-flow warnings
  AREA read{};                        // the case as the reader left it (case units)
  AREA area{};                        // after the run (lengths back in case units, DEQ set)
  B b{};                              // line charges Q [C/m]
  OUT out{};                          // results per ground point
  OnsetVoltages VON{};                // onset voltage per bundle [kV]
  PointStatuses status{};             // how each ground point was settled
  double raise_m = 0.0;               // uniform raise of all bundle heights applied [m]
};

// Reads, checks and computes the case in `path`, with every bundle raised by
// raise_m metres (0: as given), its flux lines on up to `threads` threads.
CaseRun run_case_file(const std::string& path, double raise_m = 0.0, int threads = 1);

// The same for a case read from `in`; `name` stands for the file in messages.
CaseRun run_case_stream(std::istream& in, const std::string& name, double raise_m = 0.0,
                        int threads = 1);

// Runs a case already read, with every bundle raised by raise_m metres.
void compute_raised(CaseRun& run, double raise_m, int threads = 1);

// Ground position of point k in metres, as the computation used it.
real ground_x_metres(const CaseRun& run, int k);

// Mean surface gradient of one subconductor of bundle i [kV/cm].
double surface_gradient_kv_per_cm(const CaseRun& run, int i);

// Length unit of the case: "m" or "ft".
const char* case_unit(const AREA& area);

}  // namespace ionbelt
