// The exports of a sweep; see sweep_export.h.
#include "exports/sweep_export.h"

#include <cmath>
#include <limits>

#include "model/case_text.h"
#include "model/format.h"

namespace ionbelt {
// Writes a finished sweep in three forms from the same rows, in the order given: an aligned
// console table, a CSV and the data of a chart. The base case supplies the units and the sweep's
// specification the name of the swept value. The three functions share no state and can be called
// in any order. They differ in how they treat gaps: the table prints words, a dash or a mark, the
// CSV leaves the cell empty, and the chart gets NaN.
void write_sweep_table(const CaseRun& base, const SweepSpec& spec,
                       const std::vector<SweepRow>& rows, std::ostream& out) {
  const std::string unit = sweep_unit(spec, base.read);
  const std::string x_unit = case_unit(base.read);
  // The column follows the setting, not the rows, so it stays when a row has no edge result and
  // shows a dash there.
  const bool edge = base.settings.row_edge.has_value();
  out << base.path << ": sweep of " << spec.name << " [" << unit << "]\n";
  out << "     value  max|EENH| kV/m      at x  max|CURG| nA/m2      at x";
  if (edge) {
    out << "  edge|EENH|  edge|CURG|";
  }
  // Noise and interference when a limit on them was given.
  bool levels = false;
  for (const SweepRow& r : rows) {
    // One row with a verdict other than NoLimit turns the noise and interference columns on for
    // the whole table, since header and rows must agree.
    levels = levels || r.extremes.noise_verdict != Verdict::NoLimit ||
             r.extremes.ri_verdict != Verdict::NoLimit;
  }
  if (levels) {
    out << "  max AN dB(A)   RI dB";
  }
  // The estimated error of each value's extrapolated profile, when the
  // values were accuracy-controlled.
  const bool accuracy = !rows.empty() && rows.front().accuracy.has_value();
  out << "  field     current   " << (levels ? "noise     RI        " : "") << "no result"
      << (accuracy ? "  error %" : "") << '\n';
  bool out_of_range = false;  // some level shown is outside its formula's valid range
  for (const SweepRow& r : rows) {
    const Extremes& e = r.extremes;
    out << fmt_real(r.value, 10, 3);
    if (e.any_result) {
      // A one-letter unit gets an extra space, so that the columns after it line up as with a
      // two-letter one.
      out << fmt_real(e.field, 16, 2) << fmt_real(e.field_x, 8, 2) << ' ' << x_unit
          << (x_unit.size() < 2 ? " " : "") << fmt_real(e.current, 17, 2)
          << fmt_real(e.current_x, 8, 2) << ' ' << x_unit << (x_unit.size() < 2 ? " " : "");
    } else {
      // Padded to the widths of the numbers it replaces: 16 + 11 characters for the field and its
      // place, 17 + 11 for the current and its place.
      out << "       no result" << std::string(11, ' ') << "        no result"
          << std::string(11, ' ');
    }
    if (edge) {
      const auto value = [&](double v) {
        return r.edge.any_result ? fmt_real(v, 12, 2) : "           -";
      };
      out << value(r.edge.field) << value(r.edge.current);
    }
    if (levels) {
      // "!" after a level outside its formula's valid range (the note below).
      const auto level = [](double v, int width, bool within) {
        // The number gives up one character to the mark, so a noise level stays 14 wide either
        // way: 13 for the number and 1 for "!".
        return within ? fmt_real(v, width, 1) : fmt_real(v, width - 1, 1) + "!";
      };
      out << level(e.noise, 14, e.noise_within) << level(e.ri, 8, e.ri_within);
      // Gathered only while levels are printed, so the note below never explains a mark that the
      // table doesn't show.
      out_of_range = out_of_range || !e.noise_within || !e.ri_within;
    }
    const auto verdict = [&](Verdict v) {
      const std::string name = verdict_name(v);
      // A verdict's name may have at most 10 characters: the subtraction is unsigned and would
      // wrap round to a huge length for a longer one.
      return name + std::string(10 - name.size(), ' ');
    };
    out << "  " << verdict(e.field_verdict) << verdict(e.current_verdict);
    if (levels) {
      out << verdict(e.noise_verdict) << verdict(e.ri_verdict);
    }
    out << e.without_result();
    if (accuracy) {
      const std::string count = std::to_string(e.without_result());
      // The count is printed flush left, so it is filled up to the 9 characters of its heading
      // before the error follows: a count of 12 takes 7 spaces.
      out << std::string(count.size() < 9 ? 9 - count.size() : 0, ' ')
          << fmt_real(r.accuracy->largest_pct, 9, 3) << (r.accuracy->reached ? "" : " NOT");
    }
    out << '\n';
  }
  if (accuracy) {
    // The first row's target is quoted for the whole table, so the rows are expected to share one.
    const double requested = rows.front().accuracy->requested_pct;
    out << base.path << ": each value's profile extrapolated from halved increments; error % is "
        << "its largest estimated error, NOT where it is not within the "
        << fmt_decimals(requested, 3) << " % asked\n";
  }
  if (out_of_range) {
    out << base.path << ": ! a level outside its formula's valid range: no result, not judged\n";
  }
}

void write_sweep_csv(const CaseRun& base, const SweepSpec& spec, const std::vector<SweepRow>& rows,
                     std::ostream& csv) {
  const std::string x_unit = case_unit(base.read);
  // Unlike the table, the CSV always has the edge, noise and interference columns. Only the two
  // accuracy columns are optional, and they come last so that the others keep their positions.
  csv << spec.name << " [" << sweep_unit(spec, base.read) << "],max |EENH| [kV/m],at x [" << x_unit
      << "],max |CURG| [nA/m2],at x [" << x_unit << "],edge |EENH| [kV/m],"
      << "edge |CURG| [nA/m2],field verdict,current verdict,edge field verdict,"
      << "edge current verdict,step limit,unconverged,not finite,too coarse,"
      << "max AN L50 [dB(A)],noise at x [" << x_unit << "],RI [dB],noise verdict,RI verdict,"
      << "AN out of range,RI out of range";
  // The first row decides for all of them, and the loop then reads each row's accuracy unchecked:
  // either every row must carry one or none.
  const bool accuracy = !rows.empty() && rows.front().accuracy.has_value();
  csv << (accuracy ? ",error estimate [%],accuracy reached" : "") << '\n';
  // A missing value becomes an empty cell, and its comma is still written, so later cells stay
  // under their headings.
  const auto opt = [](bool has, double v) { return has ? fmt_g(v, 9) : std::string(); };
  for (const SweepRow& r : rows) {
    const Extremes& e = r.extremes;
    // Noise and interference are written whenever they are finite, even outside their formula's
    // valid range; the last two cells then name the range that was left.
    csv << fmt_g(r.value, 9) << ',' << opt(e.any_result, e.field) << ','
        << opt(e.any_result, e.field_x) << ',' << opt(e.any_result, e.current) << ','
        << opt(e.any_result, e.current_x) << ',' << opt(r.edge.any_result, r.edge.field) << ','
        << opt(r.edge.any_result, r.edge.current) << ',' << verdict_name(e.field_verdict) << ','
        << verdict_name(e.current_verdict) << ',' << verdict_name(r.edge.field_verdict) << ','
        << verdict_name(r.edge.current_verdict) << ',' << e.step_limited << ',' << e.unconverged
        << ',' << e.not_finite << ',' << e.too_coarse << ',' << opt(std::isfinite(e.noise), e.noise)
        << ',' << opt(std::isfinite(e.noise), e.noise_x) << ',' << opt(std::isfinite(e.ri), e.ri)
        << ',' << verdict_name(e.noise_verdict) << ',' << verdict_name(e.ri_verdict) << ','
        << (e.noise_within ? "" : corona::out_of_range_name(e.noise_range)) << ','
        << (e.ri_within ? "" : corona::out_of_range_name(e.ri_range));
    if (accuracy) {
      csv << ',' << fmt_g(r.accuracy->largest_pct, 9) << ','
          << (r.accuracy->reached ? "yes" : "no");
    }
    csv << '\n';
  }
}

ProfilePlot sweep_plot(const CaseRun& base, const SweepSpec& spec,
                       const std::vector<SweepRow>& rows, const Limits& limits) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  const AREA& a = base.read;
  ProfilePlot plot;
  plot.title = case_text(a.TITLE(1).trimmed());
  plot.subtitle = "Sweep of " + spec.name;
  plot.x_unit = sweep_unit(spec, a);
  plot.x_label = spec.name;
  plot.eenh_label = "Largest field";
  plot.enom_label = base.settings.row_edge ? "Field at the row edge" : "";
  plot.magnitudes = true;
  for (const SweepRow& r : rows) {
    plot.x.push_back(r.value);
    // NaN stands in for a missing value instead of skipping it, so that each series stays as long
    // as x and one index means one row in all of them.
    plot.eenh.push_back(r.extremes.any_result ? r.extremes.field : kNaN);
    plot.curg.push_back(r.extremes.any_result ? r.extremes.current : kNaN);
    plot.enom.push_back(r.edge.any_result ? r.edge.field : kNaN);
    // Tested apart from any_result: a value with some points lacking a result can have a peak
    // drawn and be listed as missing too.
    if (r.extremes.without_result() > 0) {
      plot.missing_x.push_back(r.value);
    }
  }
  plot.max_field = limits.max_field;
  plot.max_current = limits.max_current;
  // The peaks of noise and interference, when a limit on them is given.
  if (limits.max_noise || limits.max_ri) {
    // A limit on either one fills both series; without any, labels and series stay as the plot was
    // created.
    plot.noise_label = "Largest noise L50";
    plot.ri_label = "Interference at the reporting point";
    for (const SweepRow& r : rows) {
      // A level outside its formula's valid range is not drawn.
      plot.noise.push_back(r.extremes.noise_within ? r.extremes.noise : kNaN);
      plot.ri.push_back(r.extremes.ri_within ? r.extremes.ri : kNaN);
    }
    plot.max_noise = limits.max_noise;
    plot.max_ri = limits.max_ri;
  }
  return plot;
}

}  // namespace ionbelt
