// OS events through the SDL window into Input: keys, the mouse as finger 0, touch-screen
// fingers from id 1, pixel positions from the bottom left, closing the window.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/sdl/sdl_window.h"

using namespace eng;

namespace {

// Queues synthetic key, mouse, finger and quit events on an SDL window and checks what Input
// reports once they are pumped. A test pushes events, calls pump() to deliver and publish them,
// then reads the input; the touch tests also call endFrame() so that phases advance. The window
// size is fixed because the expected touch positions are computed from it.
constexpr int kW = 320, kH = 240;

class WindowInput : public testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp also keeps the test body from running, so no test meets the null
        // window.
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        WindowOptions o;
        o.width = kW;
        o.height = kH;
        o.vsync = false;
        window = openSdlWindow(o);
        ASSERT_NE(window, nullptr);
        pump();   // whatever the window system says on opening
        input.endFrame();
    }

    // One frame's worth of events, published.
    bool pump() {
        // The result is held back until beginFrame() has run, so the input is published even on
        // the frame that reports closing.
        bool open = window->pumpEvents(input, events);
        input.beginFrame();
        return open;
    }

    std::unique_ptr<PlatformWindow> window;
    Input input;
    WindowEvents events;
};

void expectTouch(const Touch& t, int id, Vec2 pos, TouchPhase phase) {
    EXPECT_EQ(t.id, id);
    EXPECT_NEAR(t.position.x, pos.x, 1e-3f);
    EXPECT_NEAR(t.position.y, pos.y, 1e-3f);
    EXPECT_EQ(int(t.phase), int(phase));
}

TEST_F(WindowInput, KeysAreHeldUntilReleased) {
    pushSyntheticKey(*window, Key::W, true);
    pushSyntheticKey(*window, Key::LeftShift, true);
    ASSERT_TRUE(pump());
    EXPECT_TRUE(input.held(Key::W));
    EXPECT_TRUE(input.pressed(Key::W));
    EXPECT_TRUE(input.held(Key::LeftShift));
    EXPECT_FALSE(input.held(Key::S));
    // Nothing new is queued: pressed() must drop after one frame while held() stays.
    pump();
    EXPECT_TRUE(input.held(Key::W));
    EXPECT_FALSE(input.pressed(Key::W));
    pushSyntheticKey(*window, Key::W, false);
    pump();
    EXPECT_FALSE(input.held(Key::W));
    EXPECT_TRUE(input.released(Key::W));
    EXPECT_TRUE(input.held(Key::LeftShift));
}

TEST_F(WindowInput, TheLeftButtonIsFingerZeroFromTheBottomLeft) {
    pushSyntheticMouse(*window, SyntheticPhase::Hover, 5, 5);   // hovering is no touch
    pump();
    EXPECT_EQ(input.touchCount(), 0);

    pushSyntheticMouse(*window, SyntheticPhase::Down, 10, 20);
    pump();
    ASSERT_EQ(input.touchCount(), 1);
    // Mouse rows count from the top, so y = 20 becomes 240 - 1 - 20 = 219.
    expectTouch(input.touch(0), 0, {10, kH - 1 - 20}, TouchPhase::Began);
    input.endFrame();

    // The pointer entering the window (another window closing over it) is no drag.
    pushSyntheticMouse(*window, SyntheticPhase::Hover, 200, 100);
    pump();
    ASSERT_EQ(input.touchCount(), 1);
    expectTouch(input.touch(0), 0, {10, kH - 1 - 20}, TouchPhase::Stationary);
    input.endFrame();

    pushSyntheticMouse(*window, SyntheticPhase::Move, 30, 40);
    pump();
    ASSERT_EQ(input.touchCount(), 1);
    expectTouch(input.touch(0), 0, {30, kH - 1 - 40}, TouchPhase::Moved);
    input.endFrame();

    pushSyntheticMouse(*window, SyntheticPhase::Up, 30, 40);
    pump();
    ASSERT_EQ(input.touchCount(), 1);
    // A lifted touch stays listed for the frame that reports its end; endFrame() then drops it.
    EXPECT_EQ(int(input.touch(0).phase), int(TouchPhase::Ended));
    input.endFrame();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(WindowInput, TouchFingersTakeTheLowestFreeIdFromOne) {
    pushSyntheticFinger(*window, SyntheticPhase::Down, 1001, 0.5f, 0.25f);
    pushSyntheticFinger(*window, SyntheticPhase::Down, 1002, 0.0f, 1.0f);
    pump();
    ASSERT_EQ(input.touchCount(), 2);
    // Finger positions are fractions from the top left: 0.5 * 319 = 159.5 across, and (1 - 0.25) *
    // 239 = 179.25 up.
    expectTouch(input.touch(0), 1, {0.5f * (kW - 1), 0.75f * (kH - 1)}, TouchPhase::Began);
    expectTouch(input.touch(1), 2, {0, 0}, TouchPhase::Began);
    input.endFrame();

    pushSyntheticFinger(*window, SyntheticPhase::Up, 1001, 0.5f, 0.25f);
    pump();
    input.endFrame();
    ASSERT_EQ(input.touchCount(), 1);
    // The remaining finger moves to index 0 but keeps its id, so a touch must be followed by id
    // and not by index.
    EXPECT_EQ(input.touch(0).id, 2);

    pushSyntheticFinger(*window, SyntheticPhase::Down, 1003, 1.0f, 0.0f);
    pushSyntheticMouse(*window, SyntheticPhase::Down, 0, 0);
    pump();
    ASSERT_EQ(input.touchCount(), 3);
    // The new finger reuses the freed id 1 yet comes after finger 2: the list follows arrival, not
    // id.
    expectTouch(input.touch(1), 1, {kW - 1, kH - 1}, TouchPhase::Began);
    expectTouch(input.touch(2), 0, {0, kH - 1}, TouchPhase::Began);
}

TEST_F(WindowInput, ClosingTheWindowEndsThePump) {
    pushSyntheticQuit();
    EXPECT_FALSE(pump());
    EXPECT_TRUE(events.quit);
    // No second quit is pushed, so this false has to come from remembered state.
    EXPECT_FALSE(pump()) << "stays closed";
}

}  // namespace
