// Whether anything drawn in the window can be seen, from what the window system says about
// it, and the wait a loop does while nothing can: it returns as soon as an event comes,
// which it leaves for the pump.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/sdl/sdl_window.h"

using namespace eng;

namespace {

class WindowVisibility : public testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        WindowOptions o;
        o.width = 320;
        o.height = 180;
        o.vsync = false;
        window = openSdlWindow(o);
        ASSERT_NE(window, nullptr);
        pump();   // whatever the window system says on opening
    }
    void pump() {
        window->pumpEvents(input, events);
        input.beginFrame();
        input.endFrame();
    }

    std::unique_ptr<PlatformWindow> window;
    Input input;
    WindowEvents events;
};

TEST_F(WindowVisibility, FollowsMinimisingHidingAndComingBack) {
    using E = SyntheticWindowEvent;
    struct Case {
        const char* what;
        std::vector<E> events;
        bool visible;
    };
    const Case cases[] = {
        {"open", {}, true},
        {"minimised", {E::Minimized}, false},
        {"minimised, then restored", {E::Minimized, E::Restored}, true},
        {"hidden", {E::Hidden}, false},
        {"hidden, then shown", {E::Hidden, E::Shown}, true},
        {"minimised, then drawn over again", {E::Minimized, E::Exposed}, true},
        {"hidden while minimised, then restored", {E::Minimized, E::Hidden, E::Restored}, true},
    };
    for (const Case& c : cases) {
        for (E e : c.events) pushSyntheticWindowEvent(*window, e);
        pump();
        EXPECT_EQ(window->visible(), c.visible) << c.what;
        pushSyntheticWindowEvent(*window, E::Restored);   // back to the start
        pump();
    }
}

TEST_F(WindowVisibility, TheWaitLeavesTheEventThatEndedItForThePump) {
    pushSyntheticWindowEvent(*window, SyntheticWindowEvent::Minimized);
    pump();
    ASSERT_FALSE(window->visible());
    pushSyntheticKey(*window, Key::W, true);
    window->waitEvents(5);   // returns at once: an event is waiting
    pump();
    EXPECT_TRUE(input.held(Key::W));
    pushSyntheticWindowEvent(*window, SyntheticWindowEvent::Restored);
    window->waitEvents(5);
    pump();
    EXPECT_TRUE(window->visible());
}

}  // namespace
