// Atlas packing: the engine's packer on sizes alone, and TESTE packing its scene's
// pictures into 8192 x 8192 with 2 pixels between them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench_world.h"
#include "devtools/TESTE_atlas.h"
#include "engine/atlas.h"
#include "engine/log.h"
#include "largest_allocation.h"
#include "scenes/scene_files.h"

namespace {

using eng::PixelRect;
using eng::PixelSize;

// expectPackedApart reads this side directly, though it takes the gap as an argument, so it can
// only check rectangles packed into an atlas of this side.
constexpr int kSide = 8192;
constexpr int kGap = 2;

// Every placed rectangle inside the atlas, with its own size, and at least `gap` pixels
// from every other along x or along y.
void expectPackedApart(const std::vector<PixelSize>& sizes, const std::vector<PixelRect>& rects, int gap) {
    // The loops index both lists by the same picture number, so a length mismatch must stop here.
    // It ends only this helper; the calling test goes on.
    ASSERT_EQ(rects.size(), sizes.size());
    for (size_t i = 0; i < rects.size(); ++i) {
        const PixelRect& a = rects[i];
        // An empty rectangle stands for a picture left out and passes unchecked, so an all-empty
        // result would pass too: callers must check for themselves what was placed.
        if (a.empty()) continue;
        EXPECT_EQ(a.width, sizes[i].width) << i;
        EXPECT_EQ(a.height, sizes[i].height) << i;
        EXPECT_GE(a.x, 0) << i;
        EXPECT_GE(a.y, 0) << i;
        EXPECT_LE(a.x + a.width, kSide) << i;
        EXPECT_LE(a.y + a.height, kSide) << i;
        for (size_t j = i + 1; j < rects.size(); ++j) {
            const PixelRect& b = rects[j];
            if (b.empty()) continue;
            // Being apart along one axis is enough. Two 4095 wide pictures at x 0 and 4097 just
            // pass with a gap of 2, as 0 + 4095 + 2 <= 4097. Both orders are tried because each
            // pair is visited once.
            const bool apartX = a.x + a.width + gap <= b.x || b.x + b.width + gap <= a.x;
            const bool apartY = a.y + a.height + gap <= b.y || b.y + b.height + gap <= a.y;
            EXPECT_TRUE(apartX || apartY) << "pictures " << i << " and " << j << " closer than " << gap << " px";
        }
    }
}

struct Packing {
    const char* name;
    std::vector<PixelSize> sizes;
    std::vector<bool> placed;
};

// The gap counts between pictures, not at the atlas border: 4095 + 2 + 4095 is exactly 8192, while
// 4096 + 2 + 4096 is 8194, so only one of those four fits. The 400 small ones fit as a plain grid
// of 27 columns (27 * 302 - 2 = 8152) and 15 rows (3028).
const Packing kPackings[] = {
    {"FourThatFillItWithTheirGaps", {{4095, 4095}, {4095, 4095}, {4095, 4095}, {4095, 4095}}, {true, true, true, true}},
    {"FourThatLeaveNoRoomForTheGaps", {{4096, 4096}, {4096, 4096}, {4096, 4096}, {4096, 4096}}, {true, false, false, false}},
    {"OneAsLargeAsTheAtlas", {{kSide, kSide}}, {true}},
    {"OnePixelTooWide", {{kSide + 1, 10}, {10, 10}}, {false, true}},
    {"NoArea", {{0, 10}, {10, 10}}, {false, true}},
    {"ManySmall", std::vector<PixelSize>(400, PixelSize{300, 200}), std::vector<bool>(400, true)},
};

class AtlasPacking : public ::testing::TestWithParam<Packing> {};

TEST_P(AtlasPacking, PlacesWhatFitsApartAndLeavesTheRestEmpty) {
    const Packing& p = GetParam();
    std::vector<PixelRect> rects;
    const bool all = eng::packAtlas(p.sizes, kGap, kSide, rects);
    expectPackedApart(p.sizes, rects, kGap);
    std::vector<bool> placed;
    for (const PixelRect& r : rects) placed.push_back(!r.empty());
    // Which of equal pictures is left out is the packer's choice: compare the counts.
    EXPECT_EQ(std::count(placed.begin(), placed.end(), true), std::count(p.placed.begin(), p.placed.end(), true));
    // Here the two sizes differ and only one can be placed, so the flags must match picture by
    // picture. The cases are picked by name: renaming one in the table drops this check silently.
    if (p.name == std::string("OnePixelTooWide") || p.name == std::string("NoArea")) {
        EXPECT_EQ(placed, p.placed);
    }
    // A picture without area counts as left out, so the packer must return false for it as well.
    EXPECT_EQ(all, std::count(p.placed.begin(), p.placed.end(), false) == 0);
}

INSTANTIATE_TEST_SUITE_P(Packer, AtlasPacking, ::testing::ValuesIn(kPackings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AtlasPacking, HoldsNoPixels) {
    std::vector<PixelSize> sizes(64, PixelSize{1000, 1000});
    std::vector<PixelRect> rects;
    // Room for the results is made before the watch starts, so that growing this list is not what
    // gets measured.
    rects.reserve(sizes.size());
    fg::watchAllocations(true);
    eng::packAtlas(sizes, kGap, kSide, rects);
    fg::watchAllocations(false);
    EXPECT_GT(fg::largestAllocation(), 0u) << "the watch sees the packer's own buffers";
    // The atlas itself would take 67,108,864 bytes even at one byte per pixel, 64 times this
    // limit.
    EXPECT_LT(fg::largestAllocation(), size_t(1) << 20) << "a megabyte at most: one node per column of the atlas";
}

TEST(TESTE, PacksItsScenesPicturesWhenItStartsAndLogsTheOneThatCannotFit) {
    BenchWorld b("atlas");
    b.world.frame(1.0 / 60);
    const TESTE& t = b.script<TESTE>("Atlas");
    std::vector<PixelSize> sizes;
    for (const auto& tex : t.atlasTextures) sizes.push_back({tex->width, tex->height});
    ASSERT_EQ(sizes.size(), 11u);
    expectPackedApart(sizes, t.rects, kGap);
    // The last picture is left out of this loop, as it is the one expected not to fit.
    for (size_t i = 0; i + 1 < t.rects.size(); ++i) EXPECT_FALSE(t.rects[i].empty()) << i;
    EXPECT_TRUE(t.rects.back().empty()) << "9000 wide";
    EXPECT_EQ(eng::debugLog().count("TESTE: 'panorama' does not fit in the 8192 x 8192 atlas"), 1);
}

// Scene files write pixel rectangles as [x, y, width, height] and 3D vector arrays as
// arrays of [x, y, z]; a fault names the field.
struct FieldFault {
    const char* name;
    const char* component;
    const char* message;
};

const FieldFault kFieldFaults[] = {
    {"NegativeWidth", R"({"class": "TESTE", "rects": [[0, 0, -1, 4]]})", "field 'rects'"},
    {"ThreeNumbers", R"({"class": "TESTE", "rects": [[0, 0, 4]]})", "expected a pixel rectangle"},
    {"FractionalPixel", R"({"class": "TESTE", "rects": [[0, 0.5, 4, 4]]})", "field 'rects'"},
    {"TwoDimensionalPoint", R"({"class": "Replay", "position": [[0, 1]]})", "field 'position'"},
    {"TextureTooWide", R"({"class": "Texture", "width": 70000})", "field 'width'"},
};

class SceneFields : public ::testing::TestWithParam<FieldFault> {};

TEST_P(SceneFields, AreRefusedWithTheField) {
    ScratchContent content;
    // The faulty component is the only one in an otherwise minimal scene, and the file name s.json
    // is what readScene is given as "s".
    content.write("scenes/s.json", std::string(R"({"objects": [{"name": "A", "components": [)") +
                                       GetParam().component + "]}]}");
    auto reader = eng::createJsonSceneReader(content.root());
    std::string error;
    EXPECT_EQ(reader->readScene("s", error), nullptr);
    // Only a part of the error is compared, so the wording around it may change freely.
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Atlas, SceneFields, ::testing::ValuesIn(kFieldFaults),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
