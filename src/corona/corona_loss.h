// Corona loss of a line [W/m, equal to kW/km]: P = sum over conductors of
// V_k I_k, from each conductor's voltage and the corona current leaving it.
#pragma once

#include <vector>

namespace ionbelt::corona {

struct ConductorCurrent {
  double volts;    // V_k, conductor voltage [V]
  double amperes;  // I_k, current leaving the conductor per metre [A/m]: positive
                   // when positive ions leave, negative when negative ions leave,
                   // so that a conductor in corona of its own polarity loses power
};

struct CoronaLoss {
  std::vector<double> per_conductor;  // V_k I_k [W/m], in the order given
  double total;                       // their sum [W/m]; 0 for no conductor
};

// NaN or infinite values propagate into their conductor and the total.
CoronaLoss corona_loss(const std::vector<ConductorCurrent>& conductors);

}  // namespace ionbelt::corona
