// Corona loss; see corona_loss.h.
#include "corona/corona_loss.h"

namespace ionbelt::corona {

CoronaLoss corona_loss(const std::vector<ConductorCurrent>& conductors) {
  CoronaLoss loss{{}, 0.0};
  loss.per_conductor.reserve(conductors.size());
  for (const ConductorCurrent& c : conductors) {
    // Voltage and current share a sign for own-polarity corona: -500 kV with -1e-6 A/m adds +0.5
    // W/m.
    loss.per_conductor.push_back(c.volts * c.amperes);
    loss.total += loss.per_conductor.back();
  }
  return loss;
}

}  // namespace ionbelt::corona
