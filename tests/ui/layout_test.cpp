// Placement of anchored rectangles inside their parents and the screen, and hit-testing
// that follows scale, turn, hierarchy order, activity and clipping.
#include <cmath>

#include "ui_fixture.h"

using namespace eng;

namespace {

void expectRect(const Rect& r, Rect want) {
    EXPECT_NEAR(r.min.x, want.min.x, 1e-3);
    EXPECT_NEAR(r.min.y, want.min.y, 1e-3);
    EXPECT_NEAR(r.max.x, want.max.x, 1e-3);
    EXPECT_NEAR(r.max.y, want.max.y, 1e-3);
}

struct Placement {
    const char* what;
    int screenW, screenH;
    Vec2 anchorMin, anchorMax, pos, size, pivot;
    Rect want;
};

const Placement kPlacements[] = {
    {"centred, offset", 1280, 720, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {200, 100}, {0.5f, 0.5f},
     {{640, 360}, {840, 460}}},
    {"stretched with margins", 1280, 720, {0, 0}, {1, 1}, {0, 0}, {-40, -40}, {0.5f, 0.5f}, {{20, 20}, {1260, 700}}},
    {"top-right corner", 1280, 720, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {1, 1}, {{1170, 660}, {1270, 710}}},
    {"bottom strip", 1280, 720, {0, 0}, {1, 0}, {0, 0}, {0, 80}, {0.5f, 0}, {{0, 0}, {1280, 80}}},
    {"stretched from a left pivot", 1280, 720, {0, 0}, {1, 0}, {0, 10}, {-100, 80}, {0, 0},
     {{0, 10}, {1180, 90}}},
    // Same reference height on a larger window of the same shape.
    {"top-right at 1080p", 1920, 1080, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {1, 1}, {{1170, 660}, {1270, 710}}},
    // A wider window widens the reference screen: right-anchored widgets follow the edge.
    {"top-right on a 20:9 phone", 2400, 1080, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {1, 1},
     {{1490, 660}, {1590, 710}}},
};

TEST_F(UiWorld, AnchoredRectsInsideTheScreen) {
    for (const Placement& p : kPlacements) {
        SCOPED_TRACE(p.what);
        world.ui().setScreenSize(p.screenW, p.screenH);
        Object& c = canvas("Canvas");
        Object& w = widget("W", &c.transform(), p.anchorMin, p.anchorMax, p.pos, p.size, p.pivot);
        expectRect(w.get<RectTransform>()->rect(), p.want);
        expectRect(w.get<RectTransform>()->screenRect(), p.want);
        world.destroy(&c);
        frame();
    }
}

TEST_F(UiWorld, ChildrenPlaceInsideTheirParentsRect) {
    Object& c = canvas("Canvas");
    Object& panel = widget("Panel", &c.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {200, 100});
    Object& left = widget("Left", &panel.transform(), {0, 0}, {0.5f, 1}, {0, 0}, {0, 0});
    Object& corner = widget("Corner", &left.transform(), {1, 1}, {1, 1}, {0, 0}, {20, 20}, {1, 1});
    expectRect(left.get<RectTransform>()->screenRect(), {{640, 360}, {740, 460}});
    expectRect(corner.get<RectTransform>()->screenRect(), {{720, 440}, {740, 460}});
    // An object without a RectTransform passes its parent's rectangle on.
    Object& plain = world.createObject("Group", &panel.transform());
    Object& inner = widget("Inner", &plain.transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    expectRect(inner.get<RectTransform>()->screenRect(), {{640, 360}, {840, 460}});
    // Moving the parent moves the children; the canvas itself ignores its own fields.
    panel.get<RectTransform>()->anchoredPosition = {-540, -310};
    expectRect(corner.get<RectTransform>()->screenRect(), {{80, 80}, {100, 100}});
    Object& stray = widget("Stray", nullptr, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    expectRect(stray.get<RectTransform>()->screenRect(), {{0, 0}, {1280, 720}});
}

TEST_F(UiWorld, ScaleAndTurnShapeTheScreenRect) {
    Object& c = canvas("Canvas");
    // The fuel bar: pivot at its left end, so its horizontal scale shortens it to the right.
    Object& bar = widget("Bar", &c.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 40}, {0, 0.5f});
    bar.transform().setLocalScale({0.25f, 1, 0});
    expectRect(bar.get<RectTransform>()->screenRect(), {{640, 340}, {740, 380}});
    // A parent's scale carries its children around the parent's pivot.
    Object& box = widget("Box", &c.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    Object& dot = widget("Dot", &box.transform(), {1, 1}, {1, 1}, {0, 0}, {10, 10});
    box.transform().setLocalScale({2, 2, 1});
    expectRect(dot.get<RectTransform>()->screenRect(), {{730, 450}, {750, 470}});
    // A needle turned 90 degrees counter-clockwise about its bottom end points left.
    Object& needle = widget("Needle", &c.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 100}, {0.5f, 0});
    needle.transform().setLocalEulerAngles({0, 0, 90});
    expectRect(needle.get<RectTransform>()->screenRect(), {{540, 355}, {640, 365}});
    EXPECT_NEAR(needle.get<RectTransform>()->layout().toScreen.rotationDegrees(), 90, 1e-3);
}

struct HitTest : UiWorld {
    HitTest() {
        Object& c = canvas("Canvas");
        under = &widget("Under", &c.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
        under->add<Image>();
        over = &widget("Over", &c.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {200, 100});
        over->add<Image>();
    }
    Object* under;
    Object* over;
};

TEST_F(HitTest, TopmostActiveTargetWins) {
    Vec2 both{700, 360}, onlyUnder{500, 360}, none{100, 100};
    EXPECT_EQ(world.ui().hitTest(both), over);
    EXPECT_EQ(world.ui().hitTest(onlyUnder), under);
    EXPECT_EQ(world.ui().hitTest(none), nullptr);
    over->setActive(false);
    EXPECT_EQ(world.ui().hitTest(both), under);
    over->setActive(true);
    over->get<Image>()->setEnabled(false);
    EXPECT_EQ(world.ui().hitTest(both), under);
    over->get<Image>()->setEnabled(true);
    over->get<Image>()->raycastTarget = false;
    EXPECT_EQ(world.ui().hitTest(both), under);
}

TEST_F(HitTest, FollowsScaleAndTurn) {
    over->transform().setLocalScale({0.5f, 1, 1});   // now 100 wide around x = 740
    EXPECT_EQ(world.ui().hitTest({680, 360}), under);
    EXPECT_EQ(world.ui().hitTest({780, 360}), over);
    over->transform().setLocalScale({1, 1, 1});
    over->transform().setLocalEulerAngles({0, 0, 90});   // now 100 wide, 200 tall
    EXPECT_EQ(world.ui().hitTest({740, 440}), over);
    EXPECT_EQ(world.ui().hitTest({830, 360}), under);
    over->transform().setLocalScale({0, 1, 1});   // no area: never hit
    EXPECT_EQ(world.ui().hitTest({740, 360}), under);
}

TEST_F(HitTest, HigherCanvasSortOrderIsOnTop) {
    Object& top = canvas("Front", 5);
    Object& cover = widget("Cover", &top.transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    cover.add<Image>();
    // Created first in the hierarchy, but its canvas sorts above the later one.
    Object& back = canvas("Back", 1);
    Object& backCover = widget("BackCover", &back.transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    backCover.add<Image>();
    EXPECT_EQ(world.ui().hitTest({700, 360}), &cover);
    top.get<Canvas>()->setEnabled(false);   // a disabled canvas hides its widgets
    EXPECT_EQ(world.ui().hitTest({700, 360}), &backCover);
    const auto& nodes = world.ui().refresh();
    for (const auto& n : nodes) EXPECT_NE(n.object, &cover);
}

TEST_F(HitTest, ScrollViewClipsItsContent) {
    Object& c = *world.find("Canvas");
    Object& view = widget("View", &c.transform(), {0, 0}, {0, 0}, {0, 0}, {300, 100}, {0, 0});
    view.add<ScrollRect>();
    Object& content = widget("Content", &view.transform(), {0, 0}, {0, 0}, {0, 0}, {900, 100}, {0, 0});
    Object& item = widget("Far", &content.transform(), {0, 0}, {0, 0}, {600, 0}, {100, 100}, {0, 0});
    item.add<Image>();
    EXPECT_EQ(world.ui().hitTest({650, 50}), nullptr);   // outside the view: clipped away
    content.get<RectTransform>()->anchoredPosition = {-500, 0};
    EXPECT_EQ(world.ui().hitTest({150, 50}), &item);
}

}  // namespace
