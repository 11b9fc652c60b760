// Whether the X11 window manager (if any) takes a window to full screen when asked.
// Without one (a bare X server, Xvfb) SDL's full-screen request goes unanswered while SDL
// reports the display's size as the window's: the window must do it itself.
#pragma once

struct SDL_Window;

namespace eng {

// True on any other video driver, and under an X11 window manager that supports EWMH's
// full-screen state.
bool windowManagerDoesFullscreen(SDL_Window* window);

}  // namespace eng
