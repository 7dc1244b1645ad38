// Lateral profile of a computed case for the plot; see profile_plot.h.
#include "profile/profile_plot.h"

namespace ionbelt {
// One loop fills x and the three value vectors together, so index k - 1 in each belongs to ground
// point k; render_svg pairs them by index.
ProfilePlot profile_plot(const CaseRun& run, const Limits& limits) {
  const AREA& a = run.area;
  ProfilePlot plot;
  plot.title = a.TITLE(1).trimmed();
  plot.subtitle = a.TITLE(2).trimmed();
  plot.x_unit = case_unit(a);
  for (int k = 1; k <= a.NX; ++k) {
    plot.x.push_back(a.XG(k));
    plot.enom.push_back(run.out.ENOM(k));
    plot.eenh.push_back(run.out.EENH(k));
    plot.curg.push_back(run.out.CURG(k));
  }
  for (int i = 1; i <= a.NB; ++i) {
    plot.bundles.push_back({a.XB(i), a.BNAME(i).trimmed()});
  }
  // A limit that was not given stays empty, and render_svg then draws no line for it.
  plot.max_field = limits.max_field;
  plot.max_current = limits.max_current;
  return plot;
}

}  // namespace ionbelt
