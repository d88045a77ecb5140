// Gauss-Jordan elimination with partial pivoting on a row-major augmented matrix, in place.
#pragma once

namespace kq73 {

// A holds R rows of W columns; columns 0..R-1 are coefficients, the rest right-hand sides.
// A pivot of magnitude <= kEqTol marks its column singular (diagonal set to 0, no elimination).
void GaussJordan(int W, int R, double* A);

}  // namespace kq73
