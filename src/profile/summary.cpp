// Summary table of a batch of cases; see summary.h.
#include "profile/summary.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace ionbelt {
namespace {

// The number is padded on the left to the given width; a longer one is not cut to it but pushes
// the row out. Width 0 means no padding, so 2.5 with two decimals gives 2.50.
std::string fixed(double value, int width, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, value);
  return buf;
}

// The size test must come first: the subtraction is unsigned and would wrap to a huge count for a
// string longer than the width.
std::string padded(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

const char* verdict_text(Verdict verdict) {
  switch (verdict) {
    case Verdict::Holds:
      return "holds";
    case Verdict::Exceeded:
      return "EXCEEDED";
    case Verdict::Unknown:
      return "UNKNOWN";
    case Verdict::NoLimit:
      break;
  }
  return "-";
}

}  // namespace

void write_summary(const std::vector<CaseSummary>& cases, std::ostream& out) {
  // Four is the length of the heading "case", so the column fits its heading even when all paths
  // are shorter.
  std::size_t name_width = 4;
  for (const CaseSummary& c : cases) {
    name_width = std::max(name_width, c.run->path.size());
  }
  // Columns: case, largest |EENH| and its position, largest |CURG| and its
  // position, the verdict on each limit.
  out << padded("case", name_width) << "  max|EENH| kV/m        at x  max|CURG| nA/m2        at x"
      << "  field     current\n";
  for (const CaseSummary& c : cases) {
    out << padded(c.run->path, name_width) << "  ";
    // A case that did not run has no extremes to show, so its row ends after the reason.
    if (c.run->outcome != CaseOutcome::Ran) {
      out << (c.run->outcome == CaseOutcome::Refused ? "refused" : "unreadable") << '\n';
      continue;
    }
    const Extremes& e = c.extremes;
    const std::string unit = padded(case_unit(c.run->area), 2);
    out << fixed(e.field, 14, 2) << fixed(e.field_x, 9, 2) << ' ' << unit << fixed(e.current, 17, 2)
        << fixed(e.current_x, 9, 2) << ' ' << unit << "  "
        << padded(verdict_text(e.field_verdict), 8) << "  " << verdict_text(e.current_verdict)
        << '\n';
  }
  // Notes follow in passes of their own, which keeps the table rows together.
  for (const CaseSummary& c : cases) {
    if (c.run->outcome == CaseOutcome::Ran && c.extremes.without_result > 0) {
      out << c.run->path << ": " << c.extremes.without_result
          << " ground points without a result (more than 5000 steps): the maxima leave them out\n";
    }
  }
  for (const CaseSummary& c : cases) {
    // This flag tells a search that found no raise from one that was not made; clearance_m is
    // empty in both cases.
    if (!c.clearance_searched) {
      continue;
    }
    out << c.run->path << ": ";
    if (!c.clearance_m) {
      out << "no raise of the bundles up to 100 m meets the limits\n";
    } else if (*c.clearance_m == 0.0) {
      out << "the limits hold as the bundles stand; no raise needed\n";
    } else {
      out << "raise every bundle by " << fixed(*c.clearance_m, 0, 2) << " m to meet the limits\n";
    }
  }
}

}  // namespace ionbelt
