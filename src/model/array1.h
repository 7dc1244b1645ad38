// Fixed-capacity arrays indexed from 1, so that code reads XB(i) for bundle i
// and P(i,j) for row i, column j, as the line model numbers them.
#pragma once

#include <cassert>
#include <string>
#include <vector>

namespace ionbelt {

template <class T, int N>
struct Array1 {
  T v[N];

  T& operator()(int i) {
    assert(i >= 1 && i <= N);
    return v[i - 1];
  }
  const T& operator()(int i) const {
    assert(i >= 1 && i <= N);
    return v[i - 1];
  }
  static constexpr int capacity() { return N; }
};

// Array of a capacity set at run time, indexed from 1 (working storage whose
// size follows a limit chosen per run, such as the steps of a flux line).
template <class T>
struct Vector1 {
  std::vector<T> v;

  explicit Vector1(int n = 0) : v(static_cast<std::size_t>(n)) {}
  T& operator()(int i) {
    assert(i >= 1 && i <= capacity());
    return v[static_cast<std::size_t>(i - 1)];
  }
  const T& operator()(int i) const {
    assert(i >= 1 && i <= capacity());
    return v[static_cast<std::size_t>(i - 1)];
  }
  int capacity() const { return static_cast<int>(v.size()); }
};

// Row-major R x C matrix; the leading dimension stays C whatever order is used.
template <class T, int R, int C>
struct Matrix1 {
  T v[R][C];

  T& operator()(int i, int j) {
    assert(i >= 1 && i <= R && j >= 1 && j <= C);
    return v[i - 1][j - 1];
  }
  const T& operator()(int i, int j) const {
    assert(i >= 1 && i <= R && j >= 1 && j <= C);
    return v[i - 1][j - 1];
  }
};

// Fixed-length text field, blank-padded when filled; N bytes, no terminator.
template <int N>
struct Text {
  char c[N];

  // Stores the first N bytes of s, padded with blanks.
  void assign(const char* s, int len) {
    for (int i = 0; i < N; ++i) {
      c[i] = i < len ? s[i] : ' ';
    }
  }
  // The text without its trailing blanks.
  std::string trimmed() const {
    int n = N;
    while (n > 0 && c[n - 1] == ' ') {
      --n;
    }
    return std::string(c, static_cast<std::size_t>(n));
  }
  static constexpr int length() { return N; }
};

}  // namespace ionbelt
