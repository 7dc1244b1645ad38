// Gauss-Jordan inversion with full pivoting, in place, leading N x N block only.
#include "electro/invr.h"

#include <gtest/gtest.h>

namespace ionbelt {
namespace {

TEST(INVR, OrderOneAndZero) {
  B b{};
  b.P(1, 1) = 4.0f;
  b.P(1, 2) = 7.0f;
  INVR(1, b);
  EXPECT_EQ(b.P(1, 1), 0.25f);
  EXPECT_EQ(b.P(1, 2), 7.0f);  // outside the 1 x 1 block
  INVR(0, b);
  EXPECT_EQ(b.P(1, 1), 0.25f);
  INVR(-3, b);
  EXPECT_EQ(b.P(1, 1), 0.25f);
}

TEST(INVR, ExchangeMatrixIsItsOwnInverse) {
  // Pivot at row 1, column 2; rows exchanged, then the column exchange restores the order.
  B b{};
  b.P(1, 2) = 1.0f;
  b.P(2, 1) = 1.0f;
  INVR(2, b);
  EXPECT_EQ(b.P(1, 1), 0.0f);
  EXPECT_EQ(b.P(1, 2), 1.0f);
  EXPECT_EQ(b.P(2, 1), 1.0f);
  EXPECT_EQ(b.P(2, 2), 0.0f);
}

TEST(INVR, DiagonalBecomesReciprocals) {
  B b{};
  const real d[] = {2.0f, 8.0f, 8.0f, 3.0f};
  for (int i = 1; i <= 4; ++i) {
    b.P(i, i) = d[i - 1];
  }
  INVR(4, b);
  for (int i = 1; i <= 4; ++i) {
    for (int j = 1; j <= 4; ++j) {
      const real expected = (i == j) ? static_cast<real>(1.0 / d[i - 1]) : 0.0f;
      EXPECT_EQ(b.P(i, j), expected) << i << "," << j;
    }
  }
}

TEST(INVR, ElementsOutsideTheBlockAreUntouched) {
  B b{};
  for (int i = 1; i <= kMaxBundles; ++i) {
    for (int j = 1; j <= kMaxBundles; ++j) {
      b.P(i, j) = static_cast<real>(100 * i + j);
    }
  }
  b.P(1, 1) = 5.0f;
  b.P(1, 2) = 1.0f;
  b.P(2, 1) = 2.0f;
  b.P(2, 2) = 3.0f;
  INVR(2, b);
  for (int i = 1; i <= kMaxBundles; ++i) {
    for (int j = 1; j <= kMaxBundles; ++j) {
      if (i > 2 || j > 2) {
        ASSERT_EQ(b.P(i, j), static_cast<real>(100 * i + j)) << i << "," << j;
      }
    }
  }
  // inverse of [[5,1],[2,3]] is [[3,-1],[-2,5]] / 13
  EXPECT_NEAR(b.P(1, 1), 3.0 / 13, 1e-7);
  EXPECT_NEAR(b.P(1, 2), -1.0 / 13, 1e-7);
  EXPECT_NEAR(b.P(2, 1), -2.0 / 13, 1e-7);
  EXPECT_NEAR(b.P(2, 2), 5.0 / 13, 1e-7);
}

TEST(INVR, MatrixTimesInverseIsIdentity) {
  // A full 6 x 6 matrix that needs row exchanges (small diagonal).
  B b{};
  const int N = 6;
  for (int i = 1; i <= N; ++i) {
    for (int j = 1; j <= N; ++j) {
      b.P(i, j) = static_cast<real>(1.0 / (i + 2 * j - 1)) + (i == (N + 1 - j) ? 3.0f : 0.0f);
    }
  }
  const B saved = b;
  INVR(N, b);
  for (int i = 1; i <= N; ++i) {
    for (int j = 1; j <= N; ++j) {
      double sum = 0;
      for (int k = 1; k <= N; ++k) {
        sum += static_cast<double>(saved.P(i, k)) * b.P(k, j);
      }
      EXPECT_NEAR(sum, i == j ? 1.0 : 0.0, 2e-6) << i << "," << j;
    }
  }
}

TEST(INVR, SingularMatrixEndsWithoutFault) {
  B b{};
  b.P(1, 1) = 1.0f;
  b.P(1, 2) = 2.0f;
  b.P(2, 1) = 2.0f;
  b.P(2, 2) = 4.0f;
  INVR(2, b);  // step 2 finds no non-zero candidate: ends, P left as it is
  EXPECT_EQ(b.P(1, 1), 0.0f);
  EXPECT_EQ(b.P(2, 2), 0.25f);
}

}  // namespace
}  // namespace ionbelt
