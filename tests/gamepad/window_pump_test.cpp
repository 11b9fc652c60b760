// The window's event pump is where a gamepad and the loss of focus reach the game: a
// real SDL window under the test display, with a virtual pad and a focus-lost event as
// the window system would send it.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/input.h"
#include "engine/sdl/sdl_window.h"
#include "gamepad/virtual_pad.h"

namespace {

TEST(WindowPump, BringsInThePadAndTurnsALostFocusIntoFocusLost) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY (tools/test.sh runs the tests under xvfb-run)";
    eng::WindowOptions o;
    o.width = 320;
    o.height = 180;
    o.vsync = false;
    eng::WindowError error;
    auto window = eng::openSdlWindow(o, error);
    if (!window) GTEST_SKIP() << "no window here: " << error.text;
    eng::Input input;
    eng::WindowEvents events;
    auto frame = [&] {
        window->pumpEvents(input, events);
        input.beginFrame();
    };
    VirtualPad pad;
    frame();
    pad.trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1);
    input.keyDown(eng::Key::W);
    frame();
    EXPECT_TRUE(input.padHeld(eng::PadButton::RightTrigger)) << "the pump reads the pads";
    EXPECT_FALSE(input.focusLost());

    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    e.window.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(window->sdlWindow()));
    ASSERT_GE(SDL_PushEvent(&e), 0) << SDL_GetError();
    frame();
    EXPECT_TRUE(events.focusLost);
    EXPECT_TRUE(input.focusLost()) << "the game hears it went to the background";
    EXPECT_FALSE(input.held(eng::Key::W));
    EXPECT_FALSE(input.padHeld(eng::PadButton::RightTrigger));
    frame();
    EXPECT_FALSE(input.focusLost()) << "for one frame only";
}

}  // namespace
