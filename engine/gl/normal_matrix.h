// The normal matrix the mesh shader reads, for instances and merged scenery alike.
#pragma once

#include "engine/math.h"

namespace eng {

// Cofactors of the upper 3x3, signed so normals stay outward under mirroring: the
// inverse transpose up to a positive scale (the shader normalises). Column-major.
inline void normalMatrix(const Mat4& w, float out[9]) {
    const float* m = w.m;
    float a[3][3] = {{m[0], m[4], m[8]}, {m[1], m[5], m[9]}, {m[2], m[6], m[10]}};   // [row][col]
    float c[3][3];
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) {
            int r1 = (r + 1) % 3, r2 = (r + 2) % 3, k1 = (k + 1) % 3, k2 = (k + 2) % 3;
            c[r][k] = a[r1][k1] * a[r2][k2] - a[r1][k2] * a[r2][k1];
        }
    float det = a[0][0] * c[0][0] + a[0][1] * c[0][1] + a[0][2] * c[0][2];
    float s = det < 0 ? -1.0f : 1.0f;
    for (int k = 0; k < 3; ++k)
        for (int r = 0; r < 3; ++r) out[k * 3 + r] = c[r][k] * s;
}

}  // namespace eng
