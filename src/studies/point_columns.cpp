// The result columns of a ground point; see point_columns.h.
#include "studies/point_columns.h"

namespace ionbelt {

// Serves the table through which a ground point's stored values are read, built on the first call
// and shared by later ones, so the returned reference stays valid. A column sets one of its two
// readers and leaves the other nullptr; callers must look at the integer flag before calling
// either.
const std::vector<PointColumn>& point_columns() {
  // clang-format off
  static const std::vector<PointColumn> columns = {
      {"ENOM", "kV/m", "ENOM_kv_per_m", "enom", false, [](const PointResult& p) { return p.ENOM; }, nullptr},
      {"EENH", "kV/m", "EENH_kv_per_m", "eenh", false, [](const PointResult& p) { return p.EENH; }, nullptr},
      {"CURG", "nA/m2", "CURG_na_per_m2", "curg", false, [](const PointResult& p) { return p.CURG; }, nullptr},
      {"IONG", "ions/cm3", "IONG_ions_per_cm3", "iong", true, nullptr, [](const PointResult& p) { return p.IONG; }},
      {"TTR", "s", "TTR_s", "ttr", false, [](const PointResult& p) { return p.TTR; }, nullptr},
      {"IBND", "", "IBND", "ibnd", true, nullptr, [](const PointResult& p) { return p.IBND; }},
      {"CURB", "A/m2", "CURB_a_per_m2", "curb", false, [](const PointResult& p) { return p.CURB; }, nullptr},
      {"RHOB", "C/m3", "RHOB_c_per_m3", "rhob", false, [](const PointResult& p) { return p.RHOB; }, nullptr},
  };
  // clang-format on
  return columns;
}

}  // namespace ionbelt
