// The plots of a computed case: its lateral ground profile, the field
// without and with space charge [kV/m] in the top panel, the ion current
// density at the ground [nA/m2] below, and under them the audible noise
// [dB(A)] and the radio interference [dB], over the ground positions, with
// the bundles and the limits.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "studies/case_run.h"
#include "studies/design_check.h"
#include "svg/chart.h"

namespace ionbelt {

// Lateral profile of one case, ready to plot.
struct ProfilePlot {
  std::string title;              // case title (may contain <, &, quotes: escaped on output)
  std::string subtitle;           // second title line, may be empty
  std::string x_unit;             // "m" or "ft": ground positions and bundle x are in this unit
  std::vector<double> x;          // ground positions, ascending or descending (as computed)
  std::vector<double> enom;       // nominal ground field [kV/m], signed
  std::vector<double> eenh;       // ground field with space charge [kV/m], signed
  std::vector<double> curg;       // ion current density at the ground [nA/m2], signed
  std::vector<double> missing_x;  // ground positions [x_unit] of points without a usable result
                                  // (step limit, not converged, not finite)
  struct Bundle {
    double x;
    std::string name;
  };
  std::vector<Bundle> bundles;      // bundle positions (x in x_unit) and 4-character names
  std::optional<double> max_field;  // limit on |field| [kV/m]: dashed lines at +limit and -limit
  std::optional<double>
      max_current;  // limit on |current density| [nA/m2]: dashed lines at +/-limit
  // Audible noise L50 [dB(A)] and radio interference [dB] at the ground
  // positions: a panel each when not empty, with their limits.
  std::vector<double> noise, ri;
  std::string noise_label = "Audible noise L50";
  std::string ri_label = "Radio interference";
  std::optional<double> max_noise, max_ri;
  // The same layout serves other curves over another x axis (the peaks of a
  // sweep over the swept value): its labels, and whether the values are
  // magnitudes (axis and limit line on the positive side only). A curve with
  // an empty label is left out of the legend.
  std::string x_label = "Ground position";
  std::string enom_label = "Nominal field";
  std::string eenh_label = "Field with space charge";
  bool magnitudes = false;
};

ProfilePlot profile_plot(const CaseRun& run, const Limits& limits);

// The two-panel chart of a profile, and its SVG document.
Chart profile_chart(const ProfilePlot& plot);
std::string render_svg(const ProfilePlot& plot);

}  // namespace ionbelt
