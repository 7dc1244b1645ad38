// The result columns of a ground point, declared once for every export: the
// CSV header and the JSON keys of ionbelt-profile, Python's arrays and
// DataFrame columns. Each column reads one stored value of a PointResult.
#pragma once

#include <cstdint>
#include <vector>

#include "driver/compute.h"

namespace ionbelt {

struct PointColumn {
  const char* name;    // as the report names it: "ENOM"
  const char* unit;    // "kV/m"; "" for a plain number
  const char* json;    // JSON key: "ENOM_kv_per_m"
  const char* python;  // Python attribute: "enom"
  bool integer;        // read with `count`, else with `value`
  real (*value)(const PointResult&);
  std::int32_t (*count)(const PointResult&);
};

// ENOM, EENH, CURG, IONG, TTR, IBND, CURB, RHOB, in the report's order. The
// ground position (in the case's unit, and in metres) and the point's status
// lead and follow them in every export.
const std::vector<PointColumn>& point_columns();

}  // namespace ionbelt
