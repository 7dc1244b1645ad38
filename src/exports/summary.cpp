// Summary table of a batch of cases; see summary.h.
#include "exports/summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "model/case_text.h"
#include "model/format.h"

namespace ionbelt {
namespace {

// Left-aligns in a column. A longer text is returned whole, and the test also keeps the unsigned
// subtraction from wrapping round to a huge width.
std::string padded(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

// The right-aligned counterpart, with the same treatment of a text that is too long.
std::string right(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

// "N step limit, M unconverged, K not finite", the causes that occur. With
// the bracketed space-charge solution a point is unconverged only where no
// density meets the voltage, and the text says so.
std::string causes(const Extremes& e, SpaceChargeSolve solve) {
  // Causes with a count of zero are skipped, so 3 step-limited and 1 not finite give "3 at the
  // step limit, 1 not finite".
  std::string text;
  const auto add = [&](int count, const char* what) {
    if (count > 0) {
      text += (text.empty() ? "" : ", ") + std::to_string(count) + " " + what;
    }
  };
  add(e.step_limited, "at the step limit");
  add(e.unconverged, solve == SpaceChargeSolve::Bracketed
                         ? "unconverged: no space-charge density meets the voltage on their lines"
                         : "unconverged");
  add(e.not_finite, "not finite");
  add(e.too_coarse, "at an increment too coarse for the geometry");
  return text;
}

// Where the onset gradients come from.
std::string weather_source(const Weather& w) {
  // Saturated corona overrides the other settings in this text, and the air density is not
  // mentioned either.
  if (w.saturated) {
    return "saturated corona";
  }
  // One polarity's source, for a study that sets the other polarity only.
  const auto one = [](const std::optional<double>& peek, const std::optional<double>& onset) {
    // A Peek factor takes precedence over a given onset gradient when a polarity has both.
    return peek ? "Peek, m = " + fmt_decimals(*peek, 2) : onset ? "given" : "the case's";
  };
  std::string text;
  // Equal factors are written once, as in "Peek, m = 0.60"; different ones as "Peek, m = 0.60 /
  // 0.50", positive first.
  if (w.peek_pos && w.peek_neg) {
    text = "Peek, m = " + fmt_decimals(*w.peek_pos, 2);
    if (*w.peek_neg != *w.peek_pos) {
      text += " / " + fmt_decimals(*w.peek_neg, 2);
    }
  } else if (w.onset_pos && w.onset_neg && !w.peek_pos && !w.peek_neg) {
    text = "given";
  } else if (w.peek_pos || w.peek_neg || w.onset_pos || w.onset_neg) {
    // Reached when the polarities differ in source or one is unset: a positive factor of 0.6 with
    // no negative setting gives "Peek, m = 0.60 positive, the case's negative".
    text = one(w.peek_pos, w.onset_pos) + " positive, " + one(w.peek_neg, w.onset_neg) + " negative";
  } else {
    text = "the case's";
  }
  // The density is added whatever the source above, even to the case's own gradients.
  if (const std::optional<double> density = air_density(w)) {
    text += ", air density " + fmt_decimals(*density, 3);
  }
  return text;
}

// Which limits a trial could not confirm.
std::string unconfirmed_limits(const Extremes& e) {
  // Joins the limits whose verdict is Unknown, for example "the field limit and the noise limit";
  // empty when there is none.
  std::string text;
  if (e.field_verdict == Verdict::Unknown) {
    text = "the field limit";
  }
  if (e.current_verdict == Verdict::Unknown) {
    text += (text.empty() ? "" : " and ") + std::string("the current limit");
  }
  if (e.noise_verdict == Verdict::Unknown) {
    text += (text.empty() ? "" : " and ") + std::string("the noise limit");
  }
  if (e.ri_verdict == Verdict::Unknown) {
    text += (text.empty() ? "" : " and ") + std::string("the interference limit");
  }
  return text;
}

// A level [dB] as written in a note: "-" when there is none.
std::string level_text(double level) {
  return std::isfinite(level) ? fmt_decimals(level, 1) : std::string("-");
}

// " (OUT OF RANGE: gradient)" after a level outside its formula's valid
// range, "" after one within.
std::string range_mark(bool within, corona::OutOfRange range) {
  return within ? std::string()
                : std::string(" (OUT OF RANGE: ") + corona::out_of_range_name(range) + ")";
}

// What levels outside their formulas' valid range leave unjudged: the noise
// over the points (`where` "" for the ground row), the interference at the
// reporting point (the ground row) or over the row edge's points.
void range_notes(const CaseRun& run, const Extremes& e, const std::string& where,
                 std::ostream& out) {
  const auto points = [](int n) { return std::to_string(n) + (n == 1 ? " point" : " points"); };
  if (e.noise_out_of_range > 0) {
    out << run.path << ": audible noise" << where << " outside its formula's valid range at "
        << points(e.noise_out_of_range) << " (" << corona::out_of_range_name(e.noise_range)
        << "): no result there\n";
  }
  if (e.ri_out_of_range > 0) {
    out << run.path << ": radio interference"
        << (where.empty() ? " at the reporting point" : where + " at " + points(e.ri_out_of_range))
        << " outside its formula's valid range (" << corona::out_of_range_name(e.ri_range)
        << "): no result there\n";
  }
}

// The corona effects of a case: each bundle's surface gradients, the largest
// noise and the interference at the reporting point, with the conventions.
void corona_notes(const CaseRun& run, const Extremes& e, std::ostream& out) {
  // The gradients are printed before the unavailable test, because they exist even when noise and
  // interference could not be computed.
  const CoronaEffects& effects = run.effects;
  const AREA& a = run.read;
  out << run.path << ": surface gradients mean / max [kV/cm]:";
  for (int i = 1; i <= a.NB; ++i) {
    // Bundles count from 1 and the gradients vector from 0, hence the shift.
    const BundleGradients& g = effects.gradients[static_cast<std::size_t>(i - 1)];
    // The mean carries a sign, so -21.5 is printed as 21.50; the maximum is printed as it stands,
    // or "-" when not finite.
    out << (i == 1 ? " " : ", ") << case_text(a.BNAME(i).trimmed()) << ' '
        << fmt_decimals(std::fabs(g.mean), 2) << " / "
        << (std::isfinite(g.max) ? fmt_decimals(g.max, 2) : std::string("-"));
  }
  out << '\n';
  if (!effects.unavailable.empty()) {
    out << run.path << ": " << effects.unavailable << '\n';
    return;
  }
  const CoronaSettings& c = run.settings.corona;
  const std::string unit = case_unit(a);
  // Without a set altitude the text stays empty and drops out of both brackets below.
  const std::optional<double>& at = run.settings.weather.altitude;
  const std::string altitude = at ? ", altitude " + fmt_decimals(*at, 0) + " m" : "";
  out << run.path << ": audible noise L50 at most " << level_text(e.noise) << " dB(A)"
      << range_mark(e.noise_within, e.noise_range);
  // A position is given only for a finite level; with "-" there is no place to name.
  if (std::isfinite(e.noise)) {
    out << " at " << fmt_decimals(e.noise_x, 2) << ' ' << unit;
  }
  out << " (" << noise_formula_name(c.noise.formula) << ", " << season_name(c.noise.season) << ", "
      << weather_name(c.noise.weather) << " weather, receiver "
      << fmt_decimals(c.noise.receiver_height, 1) << " m" << altitude << "); radio interference "
      << level_text(e.ri) << " dB" << range_mark(e.ri_within, e.ri_range);
  if (std::isfinite(e.ri)) {
    out << " at " << fmt_decimals(e.ri_x, 2) << ' ' << unit << ", 20 m outside the positive pole";
  }
  out << " (" << interference_formula_name(c.interference.formula) << ", "
      << fmt_decimals(c.interference.frequency, 2) << " MHz, "
      << weather_name(c.interference.weather) << " weather, antenna "
      << fmt_decimals(c.interference.antenna_height, 1) << " m" << altitude << ")\n";
  range_notes(run, e, "", out);
}

}  // namespace

// Shared by the notes on a case and on its raised form. One halving at a request of 0.5 % that was
// met reads "after 1 halving, extrapolated; ... (within the 0.500 % asked)".
std::string accuracy_text(const Accuracy& a, const AREA& read) {
  return "increment " + fmt_decimals(a.increment, 6) + ' ' + case_unit(read) + " after " +
         std::to_string(a.halvings) + (a.halvings == 1 ? " halving" : " halvings") +
         ", extrapolated; estimated error at most " + fmt_decimals(a.largest_pct, 3) + " % (" +
         (a.reached ? "within" : "NOT within") + " the " + fmt_decimals(a.requested_pct, 3) +
         " % asked)";
}

// Goes through the cases three times: the table, then the notes of the cases that ran, then the
// clearances, so the table stays in one piece. Each run pointer must be set, as it is used without
// a test; clearance and accuracy may be null.
void write_summary(const std::vector<CaseSummary>& cases, std::ostream& out) {
  // Starts at the length of the heading "case" and grows to the longest path.
  std::size_t name_width = 4;
  bool levels = false;  // a limit on noise or interference was given
  for (const CaseSummary& c : cases) {
    name_width = std::max(name_width, c.run->path.size());
    // One case with a noise or interference limit widens the table for the whole batch, so that
    // all rows have the same columns.
    levels = levels || c.extremes.noise_verdict != Verdict::NoLimit ||
             c.extremes.ri_verdict != Verdict::NoLimit;
  }
  // Columns: case, largest |EENH| and its position, largest |CURG| and its
  // position, the verdict on each limit.
  out << padded("case", name_width) << "  max|EENH| kV/m        at x  max|CURG| nA/m2        at x"
      << "  field     current" << (levels ? "   noise     RI" : "") << '\n';
  for (const CaseSummary& c : cases) {
    out << padded(c.run->path, name_width) << "  ";
    // A case that did not run has only its reason in the row; its extremes are not read.
    if (c.run->outcome != CaseOutcome::Ran) {
      out << (c.run->outcome == CaseOutcome::Refused ? "refused" : "unreadable") << '\n';
      continue;
    }
    const Extremes& e = c.extremes;
    // Two characters wide, so that "m" and "ft" keep the next column in line.
    const std::string unit = padded(case_unit(c.run->read), 2);
    if (e.any_result) {
      out << fmt_real(e.field, 14, 2) << fmt_real(e.field_x, 9, 2) << ' ' << unit;
    } else {
      // The 12 blanks replace the 9-wide position, one blank and the 2-wide unit, so the row keeps
      // its 26 characters here.
      out << right("no result", 14) << std::string(12, ' ');
    }
    if (!e.any_result) {
      out << right("no result", 17) << std::string(12, ' ');
    } else if (!e.any_corona) {
      // "no corona" only when no bundle is in corona; else the points that
      // would carry a current have no result.
      out << right(e.bundles_in_corona ? "no result" : "no corona", 17) << std::string(12, ' ');
    } else {
      out << fmt_real(e.current, 17, 2) << fmt_real(e.current_x, 9, 2) << ' ' << unit;
    }
    // Verdicts are padded to 8 to sit under their headings; the last column of either layout is
    // left unpadded.
    out << "  " << padded(verdict_name(e.field_verdict), 8) << "  ";
    if (levels) {
      out << padded(verdict_name(e.current_verdict), 8) << "  "
          << padded(verdict_name(e.noise_verdict), 8) << "  " << verdict_name(e.ri_verdict);
    } else {
      out << verdict_name(e.current_verdict);
    }
    out << '\n';
  }
  for (const CaseSummary& c : cases) {
    if (c.run->outcome != CaseOutcome::Ran) {
      continue;
    }
    const CaseRun& run = *c.run;
    const Weather& w = run.settings.weather;
    // Printed only when a weather setting could have changed the onset gradients. They are taken
    // from the computed area, so they are the values used, and the division by 1000 turns V/cm
    // into kV/cm.
    if (w.onset_pos || w.onset_neg || w.peek_pos || w.peek_neg || air_density(w) || w.saturated) {
      out << run.path << ": onset gradients " << fmt_decimals(D(run.result.area.EONP) / 1000.0, 2)
          << " kV/cm positive, " << fmt_decimals(D(run.result.area.EONN) / 1000.0, 2)
          << " kV/cm negative (" << weather_source(w) << ")\n";
    }
    for (const std::string& note : run.notes) {
      out << run.path << ": " << note << '\n';
    }
    corona_notes(run, c.extremes, out);
    // The edge points are expected in the order of the text, first the negative side and then the
    // positive; with any other number of points the line is left out.
    if (run.settings.row_edge && run.edge.size() == 2) {
      const std::string unit = case_unit(run.read);
      out << run.path << ": row edge at -" << fmt_decimals(*run.settings.row_edge, 2) << " and +"
          << fmt_decimals(*run.settings.row_edge, 2) << ' ' << unit << ": ";
      for (std::size_t i = 0; i < 2; ++i) {
        const PointResult& p = run.edge[i];
        out << (i == 0 ? "" : "; ") << "EENH " << fmt_decimals(p.EENH, 2) << " kV/m, CURG "
            << fmt_decimals(p.CURG, 2) << " nA/m2";
      }
      out << "; noise L50 up to " << level_text(c.edge.noise) << " dB(A)"
          << range_mark(c.edge.noise_within, c.edge.noise_range) << ", interference up to "
          << level_text(c.edge.ri) << " dB" << range_mark(c.edge.ri_within, c.edge.ri_range)
          << "; field " << verdict_name(c.edge.field_verdict)
          << ", current " << verdict_name(c.edge.current_verdict);
      // Follows the whole batch like the table, so a case without such limits still shows its
      // verdicts here.
      if (levels) {
        out << ", noise " << verdict_name(c.edge.noise_verdict) << ", interference "
            << verdict_name(c.edge.ri_verdict);
      }
      out << '\n';
      range_notes(run, c.edge, " at the row edge", out);
    }
    if (c.accuracy != nullptr) {
      out << run.path << ": " << accuracy_text(*c.accuracy, run.read) << '\n';
    }
    if (run.ground_cut) {
      out << run.path << ": the case's ground row goes on beyond 100 points; the program stops "
          << "there and so does this table (--ground FROM:TO:STEP runs the whole row)\n";
    }
    // Gives the number of points left out of the maxima, with the causes, so that a maximum over
    // part of the row is not read as one over all of it.
    if (c.extremes.without_result() > 0) {
      out << run.path << ": " << c.extremes.without_result() << " of " << run.result.points.size()
          << " ground points without a result (" << causes(c.extremes, run.settings.solve)
          << "; step limit " << run.max_steps << "): the maxima leave them out\n";
    }
  }
  // A null clearance means that none was searched. The raise is in metres even when the case is in
  // feet.
  for (const CaseSummary& c : cases) {
    if (c.clearance == nullptr) {
      continue;
    }
    const Clearance& cl = *c.clearance;
    // This accuracy belongs to the raised case, so the raise is named to tell it from the accuracy
    // note above.
    if (cl.accuracy) {
      out << c.run->path << ": at the raise of " << fmt_decimals(cl.raise_m, 2) << " m, "
          << accuracy_text(*cl.accuracy, c.run->read) << '\n';
    }
    out << c.run->path << ": ";
    switch (cl.outcome) {
      case Clearance::Outcome::Found:
        // A raise of exactly zero is a result too: the limits are met at the heights as read.
        if (cl.raise_m == 0.0) {
          out << "the limits hold as the bundles stand; no raise needed\n";
        } else {
          out << "raise every bundle by " << fmt_decimals(cl.raise_m, 2)
              << " m to meet the limits\n";
        }
        break;
      case Clearance::Outcome::NoneUpTo100:
        out << "no raise of the bundles up to 100 m meets the limits\n";
        break;
      // Limits, counts and causes come from the trial at this raise, not from the case's own
      // extremes, which may describe other heights.
      case Clearance::Outcome::Unconfirmed:
        out << "no clearance: at a raise of " << fmt_decimals(cl.raise_m, 2) << " m "
            << unconfirmed_limits(cl.trial) << " cannot be confirmed, " << cl.trial.without_result()
            << " ground points without a result (" << causes(cl.trial, c.run->settings.solve)
            << ")\n";
        break;
    }
  }
}

}  // namespace ionbelt
