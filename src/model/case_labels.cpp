// Words that name a case's values in messages; see case_labels.h.
#include "model/case_labels.h"

#include <cstdio>

#include "model/case_text.h"

namespace ionbelt {

std::string bundle_label(const AREA& a, int i) {
  const std::string name = case_text(a.BNAME(i).trimmed());
  return std::to_string(i) + (name.empty() ? "" : " (" + name + ")");
}

std::string metres_text(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.3g m", v);
  return text;
}

}  // namespace ionbelt
