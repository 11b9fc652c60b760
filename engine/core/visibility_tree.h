// A box hierarchy over the renderers the visibility pass watches, culled against the
// cameras' frusta top-down. A node wholly outside one plane settles all it holds as out of
// that frustum, a node wholly inside every plane settles them as in; only items near a
// boundary are tested one by one, and only those whose box is not their exact one are left
// to the caller's exact test.
//
// The node and item tests sum what Frustum::intersects sums (the corner farthest along the
// plane's normal, dotted with it, plus the plane's distance), term by term in its order,
// to the same values. Rounded addition and multiplication are monotone, so a box held by a
// node never gets another answer for a plane than the node's decisive one.
//
// Items that move leave the tree and are tested on their own; once they have kept their
// box for a while, the next rebuild takes them in again.
//
// What each node's and item's test settled is kept per frustum (per place in the list of
// frusta) with the margin it had, and taken again while the planes cannot have moved that
// far (engine/core/frustum_drift.h): most boxes are not tested again while a camera moves
// and turns a little each pass.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/frustum_drift.h"
#include "engine/math.h"

namespace eng {

class VisibilityTree {
public:
    // Per item, after cull(): kIn, inside some frustum; kOut, outside all; otherwise
    // kEdge is set: only the exact test can tell.
    static constexpr uint8_t kOut = 0, kIn = 1, kEdge = 2;

    // A new item, loose until the next rebuild; its index is reused only once removed.
    // `exact`: the box is the item's own world box (not one sure to hold it).
    int add(const Bounds& box, bool exact);
    void remove(int item);
    // The item's box as of `pass`. One in the tree whose box changed goes loose.
    void update(int item, const Bounds& box, bool exact, uint64_t pass);

    void cull(const std::vector<Frustum>& frusta, uint64_t pass);
    uint8_t verdict(int item) const { return uint8_t(verdicts_[size_t(item)]); }
    // The items cull() left to the exact test (some may be listed twice), and the verdict
    // that test gave.
    const std::vector<int>& edges() const { return edges_; }
    void settle(int item, bool in) { verdicts_[size_t(item)] = Verdict(in ? kIn : kOut); }
    // What the item's listeners were last told: kIn, kOut, or kUnknown (nothing yet).
    static constexpr uint8_t kUnknown = 4;
    void setTold(int item, uint8_t told) { told_[size_t(item)] = Verdict(told); }
    // Whether every live item's verdict is what its listeners were last told: then a pass
    // has nothing to tell.
    bool allAsTold() const;

    // For tests and measurements.
    int treeItems() const { return inTree_; }
    int looseItems() const { return int(loose_.size()); }
    int rebuilds() const { return rebuilds_; }
    // Box tests the last cull() ran (nodes and items; kept answers taken are not tests).
    int boxTests() const { return boxTests_; }

private:
    // A box as six floats, mins then maxes, so a plane picks its corners by index.
    struct Box6 {
        float v[6];
    };
    static Box6 six(const Bounds& b);
    // A frustum's planes side by side (two more that every box is in front of), each
    // normal split into the part the box's maxes multiply and the part its mins do: the
    // farthest corner's sum is then the same products as Frustum::intersects's, plus
    // zeros, for all planes at once.
    struct Planes {
        alignas(32) float maxX[8], maxY[8], maxZ[8], minX[8], minY[8], minZ[8], d[8];
    };
    struct Item {
        Bounds box;
        Box6 six;
        uint64_t changedPass = 0;
        int looseAt = -1;   // index in loose_, or -1 when in the tree (or free)
        bool exact = false;
        bool live = false;
        bool listed = false;   // in order_ since the last rebuild
        bool inTree = false;   // listed, and its box there still its own
    };
    struct Node {
        Box6 box;
        int first = 0, count = 0;   // the items it holds: order_[first, first + count)
        int right = -1;             // the second child; the first follows the node; -1: a leaf
        int end = 0;                // past its last descendant: nodes are stored depth first
        uint64_t inPass = 0;        // the pass that found all it holds in an earlier frustum
    };
    using Kept = FrustumDrift::Kept;
    // A node across the frustum stays across while no plane has it behind (`first`, by its
    // far sums) and one plane still cuts it (`second`, that plane's near sum): it is not
    // tested again, only what it holds.
    struct NodeKept {
        Kept first, second;
        uint8_t verdict = kOut;   // what the test found: kOut, kIn, kEdge (across)
    };
    // One place in the list of frusta: how its planes moved, and what was kept for each node
    // and for each listed item (by its place in order_) since the last rebuild.
    struct Slot {
        FrustumDrift drift;
        std::vector<NodeKept> nodes;
        std::vector<Kept> items;
        int builtFor = -1;   // the rebuild those are for
    };
    // The far and near sums for all eight planes (the last two never decide).
    typedef float Lanes __attribute__((vector_size(16)));
    struct Sums {
        Lanes lo, hi;   // planes 0-3, 4-7
    };

    void makeLoose(int item);
    void unloose(int item);
    bool settled(const Item& it, uint64_t pass) const;
    void rebuild(uint64_t pass);
    int build(int first, int count);
    // The sums of the corner farthest along each plane's normal, and of the nearest.
    Sums cornerSums(const float* withMax, const float* withMin) const;
    Sums farSums(const Box6& b) const;
    Sums nearSums(const Box6& b) const;
    // Tests a box: kOut when behind some plane, kIn when in front of every one (by its far
    // sums when `byFar`, else its near sums), kEdge otherwise; keeps what it settled.
    uint8_t test(const Box6& b, bool byFar, Kept& kept);
    uint8_t testNode(const Box6& b, NodeKept& kept);
    void cullNodes();

    std::vector<Item> items_;
    std::vector<int> free_;       // indices of removed items, reusable
    std::vector<int> pendingFree_;   // removed while the tree still lists them
    std::vector<int> loose_;
    std::vector<int> order_;      // the tree's items, each node's a contiguous run
    std::vector<Node> nodes_;
    // Not a character type, so stores to it do not make the compiler reload the boxes.
    enum Verdict : uint8_t {};
    std::vector<Verdict> verdicts_;
    std::vector<Verdict> told_;   // kAny for a removed item
    static constexpr uint8_t kAny = 8;
    std::vector<int> edges_;
    Planes planes_;                 // of the frustum being culled
    std::vector<Slot> slots_;
    Slot* slot_ = nullptr;          // of the frustum being culled
    uint64_t pass_ = 0;
    int inTree_ = 0;
    int rebuilds_ = 0;
    int boxTests_ = 0;
};

}  // namespace eng
