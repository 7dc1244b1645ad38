// Anderson acceleration of a fixed-point iteration x = G(x): from the latest
// few steps, the combination of their images whose step G(x) - x is the
// smallest in the least-squares sense, taken as the next iterate. Vectors are
// in the caller's units; one scale divides the steps before they are
// compared. Components marked passive are mixed with the same weights
// but not compared (a quantity that depends linearly on the others, such as
// the potential of the space charge).
#pragma once

#include <cstddef>
#include <vector>

namespace ionbelt::field {

class Anderson {
 public:
  // `depth`: how many earlier steps are combined; `active`: the leading
  // components that are compared (the rest are passive).
  Anderson(std::size_t depth, std::size_t active) : depth_(depth), active_(active) {}

  // From the iterate `x` and its image `g` = G(x), the next iterate,
  // written over `g`. `scale` divides the active components' steps.
  void mix(const std::vector<double>& x, std::vector<double>& g, double scale);

  // Forget the earlier steps (the map G has changed).
  void restart() {
    df_.clear();
    dg_.clear();
    f_.clear();
    g_.clear();
    gram_.clear();
  }

 private:
  std::size_t depth_, active_;
  std::vector<double> f_, g_;                 // the latest step and image
  std::vector<std::vector<double>> df_, dg_;  // their differences, oldest first
  // gram_[r][c] (c <= r): the product of df_[r] and df_[c], kept from one step
  // to the next (only the newest difference's products are new).
  std::vector<std::vector<double>> gram_;
};

}  // namespace ionbelt::field
