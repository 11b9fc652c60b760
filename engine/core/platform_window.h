// The game's window: an OpenGL 3.3 core context, keys and touches fed into Input, and a
// swap per frame. The SDL implementation lives in engine/sdl; the headless runtime has
// none. Not for scripts.
#pragma once

#include <functional>
#include <string>

#include "engine/input.h"

namespace eng {

struct WindowOptions {
    int width = 1280, height = 720;   // window size in screen units
    bool fullscreen = false;
    bool vsync = true;                // attempted; some drivers refuse (harmless)
    // Centred in the display's usable area (what panels and docks leave) rather than on
    // the whole display.
    bool centreInUsableArea = false;
    std::string title = "Flight";
};

// A size in screen units.
struct WindowSize {
    int width = 0, height = 0;
    bool operator==(const WindowSize&) const = default;
};

// What happened during one pumpEvents.
struct WindowEvents {
    bool quit = false;        // the user closed the window
    bool resized = false;     // the drawable size changed
    bool focusLost = false;   // keys and touches were released
};

class PlatformWindow {
public:
    virtual ~PlatformWindow() = default;

    // Drains the OS events: keys into input.keyDown/keyUp, the left mouse button as
    // finger 0 and touch-screen fingers as ids 1 and up, in pixels with the origin at the
    // bottom left. Call once a frame, before input.beginFrame() publishes what arrived.
    // F11 also toggles full screen. False once the user has closed the window.
    virtual bool pumpEvents(Input& input, WindowEvents& events) = 0;
    virtual void swap() = 0;
    // Drawable size in pixels (may differ from the window size on high-density screens).
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual bool fullscreen() const = 0;
    virtual void setFullscreen(bool on) = 0;
    // The window's size out of full screen (while full screen: the size it returns to).
    virtual WindowSize windowedSize() const = 0;

    // False while the window is minimised or hidden: nothing drawn there can be seen.
    virtual bool visible() const = 0;
    // Blocks until an event is waiting or `seconds` have passed; the event is left for
    // pumpEvents. A loop with nothing to show waits here instead of spinning.
    virtual void waitEvents(double seconds) = 0;
    // Whether swap() waits for the display's refresh, and that refresh in Hz (0: unknown).
    virtual bool vsync() const = 0;
    virtual int refreshRate() const = 0;

    // Every raw event is shown here first (its argument is an SDL_Event*), for the UI
    // layer's own input; input is fed either way.
    using RawEventHandler = std::function<void(const void* sdlEvent)>;
    virtual void setRawEventHandler(RawEventHandler handler) = 0;

    // Opaque SDL_Window* and SDL_GLContext, for the UI layer.
    virtual void* sdlWindow() = 0;
    virtual void* glContext() = 0;
};

}  // namespace eng
