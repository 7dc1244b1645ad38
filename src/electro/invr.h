// In-place inversion of the leading N x N block of the potential-coefficient
// matrix P by Gauss-Jordan elimination with full pivoting.
#pragma once

#include "model/records.h"

namespace ionbelt {

// Replaces the leading N x N block of b.P by its inverse; elements outside the
// block are untouched. N <= 0 changes nothing. A singular matrix (a step that
// finds no candidate of non-zero magnitude) ends the inversion there, leaving
// P partly reduced, without a report.
void INVR(const int& N, B& b);

}  // namespace ionbelt
