// Fixed-cost singular value decomposition of a 3x3 matrix (approximate Jacobi sweeps and Givens QR held as
// quaternions) and the two results built on it. Matrices are three columns of four floats; lane 3 is ignored.
#pragma once

#include "Runtime/Math/Quaternion.h"

// out = V * Sigma+ * U^T; singular values below 1e-6 in magnitude count as zero. out may not alias columns.
void PseudoInverse3x3(const float columns[3][4], float out[3][4]);
// The rotation U * V^T nearest to the matrix, as a quaternion of either sign, not renormalised.
Quaternionf NearestRotationQuaternion(const float columns[3][4]);
