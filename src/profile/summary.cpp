// Summary table of a batch of cases; see summary.h.
#include "profile/summary.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace ionbelt {
namespace {

std::string fixed(double value, int width, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, value);
  return buf;
}

std::string padded(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

std::string verdict(bool given, bool holds) {
  if (!given) {
    return "-";
  }
  return holds ? "holds" : "EXCEEDED";
}

}  // namespace

void write_summary(const std::vector<CaseSummary>& cases, const Limits& limits, std::ostream& out) {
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
    if (c.run->outcome != CaseOutcome::Ran) {
      out << (c.run->outcome == CaseOutcome::Refused ? "refused" : "unreadable") << '\n';
      continue;
    }
    const Extremes& e = c.extremes;
    const std::string unit = padded(case_unit(c.run->area), 2);
    out << fixed(e.field, 14, 2) << fixed(e.field_x, 9, 2) << ' ' << unit
        << fixed(e.current, 17, 2) << fixed(e.current_x, 9, 2) << ' ' << unit << "  "
        << padded(verdict(limits.max_field.has_value(), e.field_holds), 8) << "  "
        << verdict(limits.max_current.has_value(), e.current_holds) << '\n';
  }
  for (const CaseSummary& c : cases) {
    if (!c.clearance_searched) {
      continue;
    }
    out << c.run->path << ": ";
    if (!c.clearance_m) {
      out << "no raise of the bundles up to 100 m meets the limits\n";
    } else if (*c.clearance_m == 0.0) {
      out << "the limits hold as the bundles stand; no raise needed\n";
    } else {
      out << "raise every bundle by " << fixed(*c.clearance_m, 0, 2)
          << " m to meet the limits\n";
    }
  }
}

}  // namespace ionbelt
