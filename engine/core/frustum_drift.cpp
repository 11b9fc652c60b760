#include "engine/core/frustum_drift.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace eng {

namespace {

// A float sum of three products and the offset is within 6 units in the last place of the
// magnitudes summed of the exact one; this is ten times that, once for the sum found when a
// box is kept and once for the one a test would find later.
constexpr double kRounding = 4e-6;
// Beyond the double sums' own rounding, in metres.
constexpr double kFloor = 1e-6;
// A slot whose normals turned this far in one pass shows another camera: start afresh.
constexpr double kJump = 0.5;
// The running sums start afresh before they grow to where their rounding could reach
// kFloor (far beyond a few minutes of flight): then all kept so far is tested again.
constexpr double kMostTurned = 10, kMostLevered = 1e4, kMostMoved = 1e4, kLongestPath = 1e4;
constexpr uint32_t kMostPasses = 100000;

}  // namespace

void FrustumDrift::restart() {
    epoch_ = ++epochs_;
    passes_ = 0;
    path_ = 0;
    std::fill(std::begin(turned_), std::end(turned_), 0.0);
    std::fill(std::begin(leveredTurn_), std::end(leveredTurn_), 0.0);
    std::fill(std::begin(moved_), std::end(moved_), 0.0);
}

void FrustumDrift::follow(const Frustum& f) {
    double n[6][3], d[6];
    double offsets = 0;
    for (int k = 0; k < 6; ++k) {
        n[k][0] = f.planes[k].n.x;
        n[k][1] = f.planes[k].n.y;
        n[k][2] = f.planes[k].n.z;
        d[k] = f.planes[k].d;
        offsets = std::max(offsets, std::fabs(d[k]));
    }
    // The apex, where the left, right and bottom planes meet: any point would do, the eye
    // keeps the bound tight. A frustum without one (parallel sides) keeps the last point.
    double q[3] = {apex_[0], apex_[1], apex_[2]};
    {
        const double* a = n[0];
        const double* b = n[1];
        const double* c = n[2];
        const double bc[3] = {b[1] * c[2] - b[2] * c[1], b[2] * c[0] - b[0] * c[2], b[0] * c[1] - b[1] * c[0]};
        const double ca[3] = {c[1] * a[2] - c[2] * a[1], c[2] * a[0] - c[0] * a[2], c[0] * a[1] - c[1] * a[0]};
        const double ab[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
        const double det = a[0] * bc[0] + a[1] * bc[1] + a[2] * bc[2];
        if (std::fabs(det) > 1e-6) {
            const double inv = -1 / det;
            const double p[3] = {(d[0] * bc[0] + d[1] * ca[0] + d[2] * ab[0]) * inv,
                                 (d[0] * bc[1] + d[1] * ca[1] + d[2] * ab[1]) * inv,
                                 (d[0] * bc[2] + d[1] * ca[2] + d[2] * ab[2]) * inv};
            // Beyond any scene; and not NaN.
            if (std::fabs(p[0]) + std::fabs(p[1]) + std::fabs(p[2]) < 1e9) {
                q[0] = p[0];
                q[1] = p[1];
                q[2] = p[2];
            }
        }
    }
    bool fresh = epoch_ == 0;
    if (!fresh) {
        const double step[3] = {q[0] - apex_[0], q[1] - apex_[1], q[2] - apex_[2]};
        path_ += std::sqrt(step[0] * step[0] + step[1] * step[1] + step[2] * step[2]) * (1 + 1e-12);
        const double qSize = std::fabs(q[0]) + std::fabs(q[1]) + std::fabs(q[2]);
        double most = 0, mostMoved = 0;
        double turn[6], move[6];
        for (int k = 0; k < 6; ++k) {
            const double dx = n[k][0] - n_[k][0], dy = n[k][1] - n_[k][1], dz = n[k][2] - n_[k][2];
            const double dd = d[k] - d_[k];
            // Each with more than its own rounding added.
            turn[k] = std::sqrt(dx * dx + dy * dy + dz * dz) * (1 + 1e-12);
            move[k] = std::fabs(dx * q[0] + dy * q[1] + dz * q[2] + dd) + 1e-15 * (turn[k] * qSize + std::fabs(dd));
            most = std::max(most, turn[k]);
            mostMoved = std::max(mostMoved, move[k]);
        }
        for (int k = 0; k < 6; ++k) {
            turned_[k] += turn[k];
            leveredTurn_[k] += turn[k] * path_;
            moved_[k] += move[k];
        }
        turned_[kEvery] += most;
        leveredTurn_[kEvery] += most * path_;
        moved_[kEvery] += mostMoved;
        ++passes_;
        fresh = !(most <= kJump) || !(turned_[kEvery] <= kMostTurned) || !(leveredTurn_[kEvery] <= kMostLevered) ||
                !(moved_[kEvery] <= kMostMoved) || !(path_ <= kLongestPath) || passes_ > kMostPasses;
    }
    if (fresh) restart();
    for (int k = 0; k < 6; ++k) {
        n_[k][0] = n[k][0];
        n_[k][1] = n[k][1];
        n_[k][2] = n[k][2];
        d_[k] = d[k];
    }
    apex_[0] = q[0];
    apex_[1] = q[1];
    apex_[2] = q[2];
    rounding_ = kRounding * offsets + kFloor;
    for (int p = 0; p <= kEvery; ++p) rest_[p] = leveredTurn_[p] + moved_[p] + rounding_;
}

FrustumDrift::Kept FrustumDrift::keep(const float* box, float sum, uint8_t plane) const {
    // The farthest corner from the apex, and the largest magnitudes a corner sum adds up.
    double reach2 = 0, size = 0;
    for (int i = 0; i < 3; ++i) {
        const double lo = box[i], hi = box[3 + i];
        const double e = std::max(std::fabs(lo - apex_[i]), std::fabs(hi - apex_[i]));
        reach2 += e * e;
        size += std::max(std::fabs(lo), std::fabs(hi));
    }
    const double margin = std::fabs(double(sum)) - 2 * kRounding * size - rounding_ - kFloor;
    if (!(margin > 0)) return {};
    Kept k;
    k.lever = std::sqrt(reach2) * (1 + 1e-12) - path_;
    k.base = margin + k.lever * turned_[plane] + leveredTurn_[plane] + moved_[plane];
    k.epoch = epoch_;
    k.plane = plane;
    return k;
}

}  // namespace eng
