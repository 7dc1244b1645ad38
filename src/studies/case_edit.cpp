// Changes to a case as read; see case_edit.h.
#include "studies/case_edit.h"

namespace ionbelt {

AREA apply_edit(const AREA& read, const CaseEdit& edit) {
  AREA area = read;
  for (int i = 1; i <= area.NB; ++i) {
    area.YB(i) = store(D(area.YB(i)) + edit.raise);
    area.KV(i) = store(D(area.KV(i)) * edit.kv_factor);
    area.XB(i) = store(D(area.XB(i)) * edit.spread);
  }
  area.AMOBP = store(D(area.AMOBP) * edit.mobility_factor);
  area.AMOBN = store(D(area.AMOBN) * edit.mobility_factor);
  // The onset gradients as the reader scales them: kV/cm x 1000 = V/cm.
  if (edit.onset_pos) {
    area.EONP = store(D(store(*edit.onset_pos)) * 1000.0);
  }
  if (edit.onset_neg) {
    area.EONN = store(D(store(*edit.onset_neg)) * 1000.0);
  }
  if (edit.increment) {
    area.STEP = *edit.increment;
  }
  return area;
}

}  // namespace ionbelt
