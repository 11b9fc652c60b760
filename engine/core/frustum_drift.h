// How far a frustum's planes can have moved a box's corner sums since an earlier pass, so
// that what a box was found to be then (behind one plane, or in front of all six) is kept
// while its margin outlasts the motion, and the box is not tested again.
//
// Between two passes a plane (n, d) moves a point x's sum n.x + d by
//     (n1 - n0).(x - q) + ((n1 - n0).q + d1 - d0)
// for any point q, so by at most |n1 - n0| |x - q| plus the second term's size. With q at
// the frustum's apex that is the turn times the distance from the eye, plus the eye's own
// move along the normal. A box's farthest (nearest) corner sum is the largest (least) over its
// corners, so it moves no more than the most any corner's does. Pass by pass, with
// |x - q_now| <= |x - q_then| + the path the apex took since, running sums of the turns, of
// the turns times the path so far and of the moves bound the motion since any earlier pass.
// Rounding: both the sum found then and the one the test would find now are float sums,
// each within a small share of the magnitudes summed of the exact one; that is taken off the
// margin, and the motion is summed in double.
#pragma once

#include <cstdint>

#include "engine/math.h"

namespace eng {

class FrustumDrift {
public:
    // What one box's test settled for this frustum, and the margin it had.
    struct Kept {
        double base = 0, lever = 0;
        uint32_t epoch = 0;   // 0: nothing kept
        uint8_t plane = 0;    // 0-5: behind that plane; kEvery: in front of all six
    };
    static constexpr uint8_t kEvery = 6;

    // Moves on to this pass's planes (finite ones).
    void follow(const Frustum& f);
    // The planes cannot be followed (not finite): nothing kept so far holds any more.
    void forget() { epoch_ = 0; }

    // Keeps a box (six floats: mins, then maxes) whose float sum for `plane`, or the least of
    // the six for kEvery, was `sum` in this pass: held while that sum cannot have reached
    // zero from the side it is on. Nothing is kept when the margin is too thin.
    Kept keep(const float* box, float sum, uint8_t plane) const;
    bool holds(const Kept& k) const { return k.epoch == epoch_ && k.lever * turned_[k.plane] + rest_[k.plane] < k.base; }

private:
    void restart();

    double n_[6][3] = {}, d_[6] = {};   // the planes followed last
    double apex_[3] = {};
    double path_ = 0;                   // of the apex, this epoch
    // Per plane, and [kEvery] the largest over the six each pass: the turns summed, the
    // turns times the path so far, and the moves at the apex.
    double turned_[7] = {}, leveredTurn_[7] = {}, moved_[7] = {};
    double rest_[7] = {};   // leveredTurn_ + moved_ + this pass's rounding
    double rounding_ = 0;   // this pass's share of the planes' offsets
    uint32_t epoch_ = 0, epochs_ = 0;
    uint32_t passes_ = 0;   // followed this epoch
};

}  // namespace eng
