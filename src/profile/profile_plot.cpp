// Lateral profile of a computed case for the plot; see profile_plot.h.
#include "profile/profile_plot.h"

#include <string>

namespace ionbelt {
namespace {

std::string trimmed(const char* c, int n) {
  std::string s(c, static_cast<std::size_t>(n));
  const std::size_t end = s.find_last_not_of(' ');
  return end == std::string::npos ? "" : s.substr(0, end + 1);
}

}  // namespace

ProfilePlot profile_plot(const CaseRun& run, const Limits& limits) {
  const AREA& a = run.area;
  ProfilePlot plot;
  plot.title = trimmed(a.TITLE(1).c, 68);
  plot.subtitle = trimmed(a.TITLE(2).c, 68);
  plot.x_unit = case_unit(a);
  for (int k = 1; k <= a.NX; ++k) {
    plot.x.push_back(a.XG(k));
    plot.enom.push_back(run.out.ENOM(k));
    plot.eenh.push_back(run.out.EENH(k));
    plot.curg.push_back(run.out.CURG(k));
  }
  for (int i = 1; i <= a.NB; ++i) {
    plot.bundles.push_back({a.XB(i), trimmed(a.BNAME(i).c, 4)});
  }
  plot.max_field = limits.max_field;
  plot.max_current = limits.max_current;
  return plot;
}

}  // namespace ionbelt
