// Anderson acceleration; see anderson.h.
#include "field/anderson.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ionbelt::field {

// Turns the plain image g into an accelerated iterate, using differences between successive steps
// and images kept from earlier calls. Each call adds the newest difference, drops the oldest
// beyond the depth, solves a small least-squares problem for the weights and subtracts the
// weighted image differences from g. The first call, and the first after restart(), only records
// its step and leaves g as it is.
void Anderson::mix(const std::vector<double>& x, std::vector<double>& g, double scale) {
  const std::size_t n = g.size();
  std::vector<double> f(active_);
  for (std::size_t i = 0; i < active_; ++i) {
    f[i] = (g[i] - x[i]) / scale;
  }
  if (!f_.empty()) {
    std::vector<double> d(active_), e(n);
    for (std::size_t i = 0; i < active_; ++i) d[i] = f[i] - f_[i];
    for (std::size_t i = 0; i < n; ++i) e[i] = g[i] - g_[i];
    df_.push_back(std::move(d));
    dg_.push_back(std::move(e));
    if (df_.size() > depth_) {
      df_.erase(df_.begin());
      dg_.erase(dg_.begin());
      // gram_ still lacks the newest row here. Dropping its first row and first column keeps its
      // indices matched to df_: at depth 3, rows of 1, 2 and 3 products become 1 and 2, and the
      // new one adds 3.
      if (!gram_.empty()) {
        gram_.erase(gram_.begin());
        for (std::vector<double>& row : gram_) {
          row.erase(row.begin());
        }
      }
    }
    if (df_.empty()) {  // (a depth of 0: no earlier steps kept)
      f_ = f;
      g_ = g;
      return;
    }
    const std::vector<double>& newest = df_.back();
    std::vector<double> row(df_.size());
    for (std::size_t c = 0; c < df_.size(); ++c) {
      double s = 0.0;
      for (std::size_t i = 0; i < active_; ++i) s += newest[i] * df_[c][i];
      row[c] = s;
    }
    gram_.push_back(std::move(row));
  }
  // Stored before g is overwritten, so later differences are between true images of G, not mixed
  // iterates.
  f_ = f;
  g_ = g;
  const std::size_t m = df_.size();
  if (m == 0) return;
  // Normal equations of min |f - DF gamma|, a little damped.
  std::vector<double> A(m * m), b(m);
  for (std::size_t r = 0; r < m; ++r) {
    for (std::size_t c = 0; c <= r; ++c) {
      A[r * m + c] = A[c * m + r] = gram_[r][c];
    }
    double s = 0.0;
    for (std::size_t i = 0; i < active_; ++i) s += df_[r][i] * f[i];
    b[r] = s;
  }
  double trace = 0.0;
  for (std::size_t r = 0; r < m; ++r) trace += A[r * m + r];
  // The constant term keeps the pivots above zero even when all differences vanish and the trace
  // is 0.
  for (std::size_t r = 0; r < m; ++r) A[r * m + r] += 1e-10 * trace + 1e-300;
  // Gaussian elimination with partial pivoting.
  for (std::size_t k = 0; k < m; ++k) {
    std::size_t best = k;
    for (std::size_t r = k + 1; r < m; ++r)
      if (std::fabs(A[r * m + k]) > std::fabs(A[best * m + k])) best = r;
    if (best != k) {
      for (std::size_t c = 0; c < m; ++c) std::swap(A[k * m + c], A[best * m + c]);
      std::swap(b[k], b[best]);
    }
    for (std::size_t r = k + 1; r < m; ++r) {
      const double l = A[r * m + k] / A[k * m + k];
      for (std::size_t c = k; c < m; ++c) A[r * m + c] -= l * A[k * m + c];
      b[r] -= l * b[k];
    }
  }
  std::vector<double> gamma(m);
  for (std::size_t k = m; k-- > 0;) {
    double s = b[k];
    for (std::size_t c = k + 1; c < m; ++c) s -= A[k * m + c] * gamma[c];
    gamma[k] = s / A[k * m + k];
  }
  for (std::size_t k = 0; k < m; ++k) {
    // Unusable weights leave g as the plain image, since nothing has been subtracted yet.
    if (!std::isfinite(gamma[k])) return;
  }
  for (std::size_t k = 0; k < m; ++k) {
    // With G(x) = 0.5x + 1 and scale 1, x = 0 then 1 gives images 1 and 1.5, steps 1 and 0.5, and
    // gamma about -1, so g becomes about 2, the fixed point.
    for (std::size_t i = 0; i < n; ++i) g[i] -= gamma[k] * dg_[k][i];
  }
}

}  // namespace ionbelt::field
