// The window on SDL2 with an OpenGL 3.3 core context. Not for scripts.
#pragma once

#include <memory>
#include <string>

#include "engine/core/platform_window.h"

namespace eng {

// Why a window did not open.
struct WindowError {
    bool noDisplay = false;   // nothing to show a window on (no X11, Wayland or KMS display)
    std::string text;         // SDL's reason
};

// Connects to the display ahead of openSdlWindow (the first part of its work), so that a
// caller knows there is one before it starts anything else; the next openSdlWindow uses
// this connection. False, with error.noDisplay and the reason, when there is none.
bool connectDisplay(WindowError& error);

// The usable area of the first display (what panels and docks leave), once connected;
// false when the display does not say.
bool displayUsableArea(WindowSize& area);

// nullptr, with the reason in `error`, when no display or no suitable context is available.
// Only real displays are tried unless SDL_VIDEODRIVER names a driver: SDL's own fallback
// to an invisible off-screen surface would run the game unseen.
std::unique_ptr<PlatformWindow> openSdlWindow(const WindowOptions& options, WindowError& error);
// The same, with the reason as a log line.
std::unique_ptr<PlatformWindow> openSdlWindow(const WindowOptions& options);

// Fake OS input on the window's event queue, handled by the next pumpEvents exactly as
// real events are (tests and automation). Mouse positions are in window units from the
// top left, as the OS reports them; touch-screen positions are fractions of the window,
// also from the top left.
// Hover is a pointer motion with no button held, as when the pointer enters the window.
enum class SyntheticPhase { Down, Move, Up, Hover };
void pushSyntheticKey(PlatformWindow& window, Key key, bool down);
void pushSyntheticMouse(PlatformWindow& window, SyntheticPhase phase, int x, int y);
void pushSyntheticFinger(PlatformWindow& window, SyntheticPhase phase, long long fingerId,
                         float fx, float fy);
void pushSyntheticQuit();
// What a window manager tells the window about its state (minimising needs one: without
// it SDL_MinimizeWindow does nothing).
enum class SyntheticWindowEvent { Minimized, Restored, Hidden, Shown, Exposed };
void pushSyntheticWindowEvent(PlatformWindow& window, SyntheticWindowEvent event);

}  // namespace eng
