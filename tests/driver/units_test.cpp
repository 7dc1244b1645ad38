// English <-> metric conversion of a case record with the single-precision
// factors: the values after each conversion are literals worked out once by
// hand (float products of the value as read and the factor).
#include "driver/units.h"

#include <gtest/gtest.h>

namespace ionbelt {
namespace {

TEST(Units, EnglishCaseToMetricAndBack) {
  AREA area{};
  area.IUNIT = 1;
  area.NB = 1;
  area.NX = 2;
  area.STEP = 0.5f;
  area.XB(1) = -20.0f;
  area.YB(1) = 50.0f;
  area.DIAM(1) = 1.602f;
  area.SPAC(1) = 18.0f;
  area.KV(1) = 500.0f;
  area.NCOND(1) = 2.0f;
  area.XG(1) = -30.0f;
  area.XG(2) = 0.7f;

  struct Field {
    const char* name;
    real* value;
    real metric;  // after english_to_metric
    real back;    // after metric_to_english
  };
  const Field fields[] = {
      {"STEP [ft, m]", &area.STEP, 0.152439028f, 0.5f},
      {"XB [ft, m]", &area.XB(1), -6.09756088f, -20.0f},
      // 50 x 0.30487806 x 3.28 in single precision is one bit above 50.
      {"YB [ft, m]", &area.YB(1), 15.2439032f, 50.0000038f},
      {"DIAM [in, mm]", &area.DIAM(1), 40.6907997f, 1.602f},
      {"SPAC [in, cm]", &area.SPAC(1), 45.7200012f, 18.0f},
      {"XG(1) [ft, m]", &area.XG(1), -9.14634132f, -30.0f},
      {"XG(2) [ft, m]", &area.XG(2), 0.213414639f, 0.699999988f},
      {"KV [kV]", &area.KV(1), 500.0f, 500.0f},  // never converted
      {"NCOND", &area.NCOND(1), 2.0f, 2.0f},     // never converted
  };
  english_to_metric(area);
  for (const Field& f : fields) {
    EXPECT_EQ(*f.value, f.metric) << f.name;
  }
  metric_to_english(area);
  for (const Field& f : fields) {
    EXPECT_EQ(*f.value, f.back) << f.name;
  }
}

}  // namespace
}  // namespace ionbelt
