// Report plot of the lateral ground profile of one case as a standalone SVG
// document: ground field without and with space charge [kV/m] in the top
// panel, ion current density at the ground [nA/m2] in the bottom panel, both
// over the same ground-position axis, with bundle positions and limits.
#pragma once

#include <optional>
#include <string>
#include <vector>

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
  // The same layout serves other curves over another x axis (the peaks of a
  // sweep over the swept value): its labels, and whether the values are
  // magnitudes (axis and limit line on the positive side only).
  std::string x_label = "Ground position";
  std::string enom_label = "Nominal field";
  std::string eenh_label = "Field with space charge";
  bool magnitudes = false;
};

// Returns a complete standalone SVG document (with width/height and viewBox).
// Point i of a series is drawn when x[i] and the value are finite and at most
// 1e100 in magnitude; other points leave a gap in the line. Series shorter or
// longer than x are cut to the common length. Each position of missing_x gets
// a grey cross on the zero line of both panels (and the legend a "no result"
// entry); the values there should be NaN so that they are not drawn. A title
// or subtitle too wide for the page is wrapped at a blank onto a second line
// and, if still too wide, set in a smaller font; the page grows downwards
// when the title lines need more room.
std::string render_svg(const ProfilePlot& plot);

}  // namespace ionbelt
