// Lateral profile of a computed case for the plot; see profile_plot.h.
#include "exports/profile_plot.h"

#include <limits>

#include "model/case_text.h"
#include "model/format.h"

namespace ionbelt {

namespace {

// Takes the levels out of range out of `levels` (NaN: not drawn) and notes
// how many, and why the first is, in `label`.
void out_of_range(std::vector<double>& levels, const std::vector<corona::OutOfRange>& ranges,
                  std::string& label) {
  // The loop stops at the shorter of the two vectors. The label is extended only when something
  // was taken out: two points outside by gradient add ", out of range (gradient) at 2 points: not
  // drawn", and none leaves it as it was.
  int count = 0;
  corona::OutOfRange first = corona::OutOfRange::None;
  for (std::size_t i = 0; i < levels.size() && i < ranges.size(); ++i) {
    if (ranges[i] != corona::OutOfRange::None) {
      first = count == 0 ? ranges[i] : first;
      ++count;
      levels[i] = std::numeric_limits<double>::quiet_NaN();
    }
  }
  if (count > 0) {
    label += ", out of range (" + std::string(corona::out_of_range_name(first)) + ") at " +
             std::to_string(count) + (count == 1 ? " point" : " points") + ": not drawn";
  }
}

}  // namespace

// Collects everything the chart needs, so that profile_chart works without the run. Title,
// positions and bundles come from the computed area, the limits from the caller.
ProfilePlot profile_plot(const CaseRun& run, const Limits& limits) {
  const AREA& a = run.result.area;
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  ProfilePlot plot;
  plot.title = case_text(a.TITLE(1).trimmed());
  plot.subtitle = case_text(a.TITLE(2).trimmed());
  plot.x_unit = case_unit(a);
  // One status per point, in the order of the points, so the same index serves both.
  const std::vector<PointStatus> states = point_statuses(run);
  for (std::size_t i = 0; i < states.size(); ++i) {
    const PointResult& p = run.result.points[i];
    const bool result = has_result(states[i]);
    // The position is kept even without a result and the curves get NaN there. This keeps x and
    // the three curves equally long; skipping the point would shift later values to wrong
    // positions.
    plot.x.push_back(p.x);
    plot.enom.push_back(result ? D(p.ENOM) : kNaN);
    plot.eenh.push_back(result ? D(p.EENH) : kNaN);
    plot.curg.push_back(result ? D(p.CURG) : kNaN);
    if (!result) {
      plot.missing_x.push_back(p.x);
    }
  }
  // XB, BNAME and TITLE count from 1, unlike the vectors.
  for (int i = 1; i <= a.NB; ++i) {
    plot.bundles.push_back({a.XB(i), case_text(a.BNAME(i).trimmed())});
  }
  plot.max_field = limits.max_field;
  plot.max_current = limits.max_current;
  const CoronaEffects& e = run.effects;
  // A text in unavailable is the reason why there are no levels. The noise and interference
  // vectors then stay empty, and profile_chart leaves their panels out.
  if (e.unavailable.empty()) {
    const CoronaSettings& c = run.settings.corona;
    // These are copies, so blanking levels below does not touch the run, which the other exports
    // also read.
    plot.noise.assign(e.noise_l50.begin(), e.noise_l50.end());
    plot.ri.assign(e.interference.begin(), e.interference.end());
    plot.noise_label = std::string("Audible noise L50 (") + noise_formula_name(c.noise.formula) +
                       ", " + season_name(c.noise.season) + ", " + weather_name(c.noise.weather) +
                       ")";
    plot.ri_label = std::string("Radio interference (") +
                    interference_formula_name(c.interference.formula) + ", " +
                    fmt_decimals(c.interference.frequency, 2) + " MHz)";
    // A level outside its formula's valid range is no result: not drawn, and
    // the legend says where and why.
    out_of_range(plot.noise, e.noise_range, plot.noise_label);
    out_of_range(plot.ri, e.interference_range, plot.ri_label);
  }
  plot.max_noise = limits.max_noise;
  plot.max_ri = limits.max_ri;
  return plot;
}

// Uses only the ProfilePlot, so a sweep can fill one with its own labels and get the same layout.
// Panels are added from top to bottom.
Chart profile_chart(const ProfilePlot& plot) {
  Chart chart;
  chart.title = plot.title;
  chart.subtitle = plot.subtitle;
  chart.x_label = plot.x_label;
  chart.x_unit = plot.x_unit;
  chart.x = plot.x;
  chart.missing_x = plot.missing_x;
  for (const ProfilePlot::Bundle& b : plot.bundles) {
    chart.markers.push_back({b.x, b.name});
  }
  using Marker = ChartSeries::Marker;
  chart.panels.push_back(
      {"field",
       "Electric field [kV/m]",
       {{plot.enom_label, plot.enom, "#1f5fa8", 1.6, Marker::Circle, "series-enom"},
        {plot.eenh_label, plot.eenh, "#c8312b", 2.2, Marker::Square, "series-eenh"}},
       plot.max_field,
       plot.magnitudes});
  // The single curve has an empty label and so no legend entry; the panel title already names it.
  chart.panels.push_back({"current",
                          "Ion current density [nA/m\u00B2]",
                          {{"", plot.curg, "#2b7a3b", 2.0, Marker::Circle, "series-curg"}},
                          plot.max_current,
                          plot.magnitudes});
  // Emptiness decides, not the values: a noise curve that is NaN throughout keeps its panel, and
  // its legend says why nothing is drawn.
  if (!plot.noise.empty()) {
    chart.panels.push_back(
        {"noise",
         "Audible noise [dB(A)]",
         {{plot.noise_label, plot.noise, "#7b3fa0", 2.0, Marker::Circle, "series-noise"}},
         plot.max_noise,
         false,
         true});
  }
  // Tested apart from the noise, so either panel can appear alone.
  if (!plot.ri.empty()) {
    chart.panels.push_back({"ri",
                            "Radio interference [dB]",
                            {{plot.ri_label, plot.ri, "#b06a12", 2.0, Marker::Square, "series-ri"}},
                            plot.max_ri,
                            false,
                            true});
  }
  return chart;
}

std::string render_svg(const ProfilePlot& plot) { return render_chart(profile_chart(plot)); }

}  // namespace ionbelt
