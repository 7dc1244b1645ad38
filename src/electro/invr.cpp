// Gauss-Jordan inversion with full pivoting; see invr.h.
//
// Every element is stored in single precision; the pivot's reciprocal is held
// in double and each product and difference is formed in double from the
// stored single values. Among equal magnitudes the first candidate met
// (rows ascending, columns ascending) becomes the pivot.
#include "electro/invr.h"

#include <cmath>
#include <utility>

namespace ionbelt {
namespace {

void swap_rows(B& b, int r1, int r2, int N) {
  for (int c = 1; c <= N; ++c) {
    std::swap(b.P(r1, c), b.P(r2, c));
  }
}

void swap_columns(B& b, int c1, int c2, int N) {
  for (int r = 1; r <= N; ++r) {
    std::swap(b.P(r, c1), b.P(r, c2));
  }
}

}  // namespace

void INVR(const int& N, B& b) {
  if (N <= 0) {
    return;
  }
  Array1<int, kMaxBundles> NPIV{};  // times each index has served as pivot column
  Array1<int, kMaxBundles> LROW{};  // pivot row found at step l, before the exchange
  Array1<int, kMaxBundles> LCOL{};  // pivot column found at step l

  for (int l = 1; l <= N; ++l) {
    real AMAX = 0.0f;
    int IR = 0;
    int IC = 0;
    for (int j = 1; j <= N; ++j) {
      if (NPIV(j) == 1) {
        continue;
      }
      for (int k = 1; k <= N; ++k) {
        if (NPIV(k) == 0 && std::fabs(b.P(j, k)) > AMAX) {
          AMAX = std::fabs(b.P(j, k));
          IR = j;
          IC = k;
        }
      }
    }
    if (IC == 0) {
      return;  // no non-zero candidate: singular, the inversion ends here
    }
    NPIV(IC) += 1;
    if (IR != IC) {
      swap_rows(b, IR, IC, N);
    }
    LROW(l) = IR;
    LCOL(l) = IC;

    const double recip = 1.0 / D(b.P(IC, IC));
    b.P(IC, IC) = 1.0f;
    for (int c = 1; c <= N; ++c) {
      b.P(IC, c) = store(D(b.P(IC, c)) * recip);
    }
    for (int m = 1; m <= N; ++m) {
      if (m == IC) {
        continue;
      }
      const real f = b.P(m, IC);
      b.P(m, IC) = 0.0f;
      for (int c = 1; c <= N; ++c) {
        b.P(m, c) = store(D(b.P(m, c)) - D(b.P(IC, c)) * D(f));
      }
    }
  }
  for (int l = N; l >= 1; --l) {
    if (LROW(l) != LCOL(l)) {
      swap_columns(b, LROW(l), LCOL(l), N);
    }
  }
}

}  // namespace ionbelt
