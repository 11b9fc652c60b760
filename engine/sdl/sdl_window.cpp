// SDL2 window and input. Mouse and touch stay separate streams (SDL's mouse-to-touch and
// touch-to-mouse synthesis are off), so each physical contact reaches Input once: the
// left button is finger 0, touch-screen fingers take the lowest free id from 1.
#include "engine/sdl/sdl_window.h"

#include <GL/glcorearb.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/sdl/sdl_gamepad.h"
#include "engine/sdl/x11_window_manager.h"

namespace eng {

namespace {

struct KeyMap {
    SDL_Keycode sdl;
    Key key;
};

// Searched from the top in both directions, so the order matters where two SDL keys share one Key.
// sdlFromKey(Key::Return) finds SDLK_RETURN ahead of the keypad's Enter, and Key::Escape gives
// SDLK_ESCAPE rather than the back action.
const KeyMap kKeys[] = {
    {SDLK_TAB, Key::Tab},       {SDLK_LSHIFT, Key::LeftShift}, {SDLK_RSHIFT, Key::RightShift},
    {SDLK_ESCAPE, Key::Escape}, {SDLK_SPACE, Key::Space},      {SDLK_RETURN, Key::Return},
    {SDLK_KP_ENTER, Key::Return}, {SDLK_UP, Key::Up},          {SDLK_DOWN, Key::Down},
    {SDLK_LEFT, Key::Left},     {SDLK_RIGHT, Key::Right},      {SDLK_F11, Key::F11},
    {SDLK_F12, Key::F12},
    {SDLK_AC_BACK, Key::Escape},   // a phone's back action works as Escape
};

// By the key's label (keycode), so W is the key marked W on any layout.
Key keyFromSdl(SDL_Keycode k) {
    // The arithmetic needs Key::A to Key::Z and the digits to be declared without gaps, in SDL's
    // order: SDLK_c is SDLK_a + 2, so it becomes Key::A + 2.
    if (k >= SDLK_a && k <= SDLK_z) return Key(int(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return Key(int(Key::Digit0) + (k - SDLK_0));
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return Key(int(Key::Digit1) + (k - SDLK_KP_1));
    // SDL numbers the keypad 1 to 9 and then 0, so zero falls outside the range above and needs
    // its own test.
    if (k == SDLK_KP_0) return Key::Digit0;
    for (const KeyMap& m : kKeys)
        if (m.sdl == k) return m.key;
    return Key::None;
}

// The way back from keyFromSdl, for synthetic keys. Digits come out as the main row's keys, not
// the keypad's; a Key without an SDL counterpart gives SDLK_UNKNOWN.
SDL_Keycode sdlFromKey(Key k) {
    if (k >= Key::A && k <= Key::Z) return SDLK_a + (int(k) - int(Key::A));
    if (k >= Key::Digit0 && k <= Key::Digit9) return SDLK_0 + (int(k) - int(Key::Digit0));
    for (const KeyMap& m : kKeys)
        if (m.key == k) return m.sdl;
    return SDLK_UNKNOWN;
}

// Owns the SDL window, its GL context and one count of SDL's video subsystem, all handed over by
// openSdlWindow once they exist. The destructor gives them back in reverse order of creation: the
// context needs its window, and both need the subsystem.
class SdlWindow final : public PlatformWindow {
public:
    SdlWindow(SDL_Window* w, SDL_GLContext gl, bool presents, bool vsync)
        : window_(w), gl_(gl), presents_(presents), vsync_(vsync) {
        fingers_.reserve(16);
    }
    ~SdlWindow() override {
        SDL_GL_DeleteContext(gl_);
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool pumpEvents(Input& input, WindowEvents& ev) override;
    void swap() override {
        SDL_GL_SwapWindow(window_);
        // An off-screen surface's swap is a no-op: without it, the driver queues every
        // frame's commands and memory grows without bound.
        if (!presents_) glFinish();
    }
    // Drawable pixels, which on a high-DPI display can outnumber the window units that
    // windowedSize() reports.
    int width() const override {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        return w;
    }
    int height() const override {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        return h;
    }
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so this one test
    // covers it.
    bool fullscreen() const override {
        return ownFullscreen_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    }
    void setFullscreen(bool on) override;
    // While full screen, the live size is the display's, so the size saved by setFullscreen is
    // returned instead.
    WindowSize windowedSize() const override {
        if (fullscreen()) return windowed_;
        WindowSize s;
        SDL_GetWindowSize(window_, &s.width, &s.height);
        return s;
    }
    bool visible() const override { return visible_; }
    void waitEvents(double seconds) override {
        // With a null event SDL leaves what arrived in the queue for pumpEvents. The wait is at
        // least 1 ms: 0.0005 s would truncate to 0, and SDL takes -1 as waiting without end.
        SDL_WaitEventTimeout(nullptr, std::max(1, int(seconds * 1000)));
    }
    bool vsync() const override { return vsync_; }
    // Returns 0 when the rate is unknown, which is also SDL's own value for an unspecified rate.
    int refreshRate() const override {
        SDL_DisplayMode mode;
        int display = SDL_GetWindowDisplayIndex(window_);
        if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
        return mode.refresh_rate;
    }
    void setRawEventHandler(RawEventHandler h) override { raw_ = std::move(h); }
    void* sdlWindow() override { return window_; }
    void* glContext() override { return gl_; }

private:
    // Ties SDL's id for a contact to the small id Input sees, from finger down until finger up or
    // loss of focus.
    struct Finger {
        SDL_FingerID sdl;
        int id;
    };

    // Mouse position in drawable pixels, origin at the bottom left.
    Vec2 mousePixels(int x, int y) const;
    Vec2 fingerPixels(float fx, float fy) const;
    int fingerId(SDL_FingerID f, bool allocate);
    void releaseFinger(SDL_FingerID f);

    void noteWindowEvent(Uint8 event);

    SDL_Window* window_;
    SDL_GLContext gl_;
    bool presents_;   // a display shows what is swapped
    // What the display granted, not what the options asked for.
    bool vsync_;
    bool visible_ = true;
    // Full screen done by resizing the window over the display, when no window manager
    // will (see x11_window_manager.h); SDL's flag stays off.
    bool ownFullscreen_ = false;
    WindowSize windowed_;    // the size to come back to from full screen
    int windowedX_ = 0, windowedY_ = 0;
    RawEventHandler raw_;
    std::vector<Finger> fingers_;
    // Set by a left press handled in pumpEvents and cleared by its release or by loss of focus;
    // drags and releases count only while it is set.
    bool mouseDown_ = false;
    // Never cleared once set, so every later pumpEvents also reports the quit.
    bool quit_ = false;
};

// Scales window units to pixels and flips y. In an 800x600 window with a 1600x1200 drawable, (10,
// 0) at the top becomes (20, 1198): 10 * 2 and (600 - 1 - 0) * 2. A window side of zero uses scale
// 1 to avoid dividing by zero.
Vec2 SdlWindow::mousePixels(int x, int y) const {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    float sx = ww > 0 ? float(dw) / float(ww) : 1, sy = wh > 0 ? float(dh) / float(wh) : 1;
    return {float(x) * sx, float(wh - 1 - y) * sy};
}

// SDL gives touch positions as fractions from the top left; they are spread over the first to the
// last pixel. In an 800x600 drawable, (0.5, 0) becomes (399.5, 599).
Vec2 SdlWindow::fingerPixels(float fx, float fy) const {
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    return {fx * float(dw - 1), (1 - fy) * float(dh - 1)};
}

// A known contact keeps its id. A new one gets the lowest free id if `allocate` is set, and -1
// otherwise: with 1 and 3 in use, the next finger is 2. Id 0 is left to the mouse, so callers test
// for id > 0.
int SdlWindow::fingerId(SDL_FingerID f, bool allocate) {
    for (const Finger& s : fingers_)
        if (s.sdl == f) return s.id;
    if (!allocate) return -1;
    int id = 1;
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& s) { return s.id == id; }))
        ++id;
    fingers_.push_back({f, id});
    return id;
}

void SdlWindow::releaseFinger(SDL_FingerID f) {
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i].sdl == f) {
            fingers_.erase(fingers_.begin() + long(i));
            return;
        }
}

// Full screen goes one of two ways: SDL's flag when the window manager honours it, or resizing the
// window here when it does not. Leaving must undo the same way, and ownFullscreen_ remembers which
// one was used.
void SdlWindow::setFullscreen(bool on) {
    if (on == fullscreen()) return;
    if (on) {
        // Saved before anything changes, since afterwards SDL would report the full-screen
        // geometry. windowedSize() uses the size on both routes; the position is restored here
        // only on the resizing route.
        SDL_GetWindowSize(window_, &windowed_.width, &windowed_.height);
        SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
        if (!windowManagerDoesFullscreen(window_)) {
            SDL_Rect display;
            // A window whose display is unknown has a negative index and uses the first display.
            // If the bounds cannot be read, the window is left untouched and ownFullscreen_ stays
            // false.
            if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display) != 0) {
                logLine(std::string("window: cannot change full screen: ") + SDL_GetError());
                return;
            }
            // SDL sizes the window itself and reads back the size the X server gave it,
            // so what it reports stays true.
            ownFullscreen_ = true;
            SDL_SetWindowBordered(window_, SDL_FALSE);
            SDL_SetWindowPosition(window_, display.x, display.y);
            SDL_SetWindowSize(window_, display.w, display.h);
            SDL_RaiseWindow(window_);
            return;
        }
    } else if (ownFullscreen_) {
        ownFullscreen_ = false;
        SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
        SDL_SetWindowPosition(window_, windowedX_, windowedY_);
        SDL_SetWindowBordered(window_, SDL_TRUE);
        return;
    }
    // Reached when the window manager does the work, or when leaving a full screen SDL made. The
    // desktop variant keeps the display's current mode instead of switching resolution.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        logLine(std::string("window: cannot change full screen: ") + SDL_GetError());
}

// Tracks visible_ from what the system reports. An expose counts as visible too, because it asks
// for the contents to be drawn.
void SdlWindow::noteWindowEvent(Uint8 event) {
    switch (event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: visible_ = false; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED: visible_ = true; break;
        default: break;
    }
}

bool SdlWindow::pumpEvents(Input& input, WindowEvents& ev) {
    // `resized` and `focusLost` describe this call alone, while `quit` is filled in at the end
    // from quit_.
    ev = {};
    // Polled before the queue is drained, so a focus loss found below also comes after this
    // frame's pad presses.
    pumpGamepads(input);
    Uint32 self = SDL_GetWindowID(window_);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // The raw handler sees every polled event, including those of other windows and those
        // ignored below.
        if (raw_) raw_(&e);
        switch (e.type) {
            case SDL_QUIT: quit_ = true; break;
            case SDL_WINDOWEVENT:
                // Another window's close or focus loss must not quit this one or release its
                // input.
                if (e.window.windowID != self) break;
                noteWindowEvent(e.window.event);
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) ev.resized = true;
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    // Keys released while we cannot see them would stay held.
                    input.loseFocus();
                    // Forgetting the contacts along with Input makes their later motions and
                    // releases be ignored until a new press.
                    fingers_.clear();
                    mouseDown_ = false;
                    ev.focusLost = true;
                }
                break;
            case SDL_KEYDOWN:
                // Key repeat is dropped, so holding F11 toggles full screen once and Input gets
                // one keyDown per press.
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_F11) setFullscreen(!fullscreen());
                input.keyDown(keyFromSdl(e.key.keysym.sym));
                break;
            case SDL_KEYUP: input.keyUp(keyFromSdl(e.key.keysym.sym)); break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                mouseDown_ = true;
                input.fingerDown(0, mousePixels(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                // Only a drag moves finger 0: the pointer entering the window when another one
                // closes over it reports a motion with no button held.
                if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_ ||
                    !(e.motion.state & SDL_BUTTON_LMASK) || e.motion.windowID != self)
                    break;
                input.fingerMove(0, mousePixels(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                    !mouseDown_)
                    break;
                mouseDown_ = false;
                // The release may be at a new position, so finger 0 is moved there before it is
                // lifted.
                input.fingerMove(0, mousePixels(e.button.x, e.button.y));
                input.fingerUp(0);
                break;
            case SDL_FINGERDOWN:
                input.fingerDown(fingerId(e.tfinger.fingerId, true),
                                 fingerPixels(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERMOTION:
                if (int id = fingerId(e.tfinger.fingerId, false); id > 0)
                    input.fingerMove(id, fingerPixels(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERUP:
                // A contact not in fingers_, such as one forgotten on focus loss, gives -1 and is
                // skipped. The entry is removed last, which frees its id for the next finger.
                if (int id = fingerId(e.tfinger.fingerId, false); id > 0) {
                    input.fingerMove(id, fingerPixels(e.tfinger.x, e.tfinger.y));
                    input.fingerUp(id);
                    releaseFinger(e.tfinger.fingerId);
                }
                break;
            default: break;
        }
    }
    ev.quit = quit_;
    return !quit_;
}

Uint32 windowId(PlatformWindow& w) { return SDL_GetWindowID(static_cast<SDL_Window*>(w.sdlWindow())); }

void push(SDL_Event& e) {
    if (SDL_PushEvent(&e) < 0) logLine(std::string("window: cannot queue an event: ") + SDL_GetError());
}

// The drivers that show a window to someone, as SDL would try them. Wayland only in a
// Wayland session: probing it elsewhere prints its own complaint on stderr.
std::string displayDrivers() {
    // SDL tries the comma-separated names from left to right; in a Wayland session the list is
    // "x11,wayland,KMSDRM".
    std::string list = "x11";
    if (std::getenv("WAYLAND_DISPLAY")) list += ",wayland";
    return list + ",KMSDRM";
}

// Tells swap() whether it must call glFinish: any driver name other than these three counts as a
// real display.
bool presents(const char* driver) {
    std::string d = driver ? driver : "";
    return d != "offscreen" && d != "dummy" && d != "evdev";
}

bool connectedAhead = false;   // connectDisplay's connection, for the next window

// The hints must be set before the subsystem starts, as SDL reads the driver choice then. SDL
// counts each successful start, so each needs one SDL_QuitSubSystem: from the window's destructor
// or from openSdlWindow's failure paths.
bool initVideo(WindowError& error) {
    // One stream per device: no fingers made from the mouse, no clicks made from fingers.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // SDL_VIDEODRIVER in the environment still wins over this hint.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, displayDrivers().c_str());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        // Set only here, which lets a caller tell a missing display from a window or context that
        // failed later.
        error.noDisplay = true;
        error.text = SDL_GetError();
        return false;
    }
    return true;
}

}  // namespace

bool connectDisplay(WindowError& error) {
    error = {};
    // Once connected, further calls do not start the subsystem again, so there is one count for
    // the next window to take over; after a failure, a call tries again.
    if (!connectedAhead) connectedAhead = initVideo(error);
    return connectedAhead;
}

bool displayUsableArea(WindowSize& area) {
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(0, &r) != 0 || r.w <= 0 || r.h <= 0) return false;
    area = {r.w, r.h};
    return true;
}

std::unique_ptr<PlatformWindow> openSdlWindow(const WindowOptions& o, WindowError& error) {
    error = {};
    if (connectedAhead)
        connectedAhead = false;   // the window takes it over, and closes it with itself
    else if (!initVideo(error))
        return nullptr;
    // SDL chooses the window's pixel format from these attributes when it creates the window, so
    // they come first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // Opened hidden and shown once in its mode, so a full-screen start never flashes a window.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (SDL_Rect usable; o.centreInUsableArea && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        // In a 1920x1040 area starting at (0, 40), a 1280x720 window goes to (320, 200). One
        // larger than the area starts at the area's top left corner instead of outside it.
        x = usable.x + std::max(0, usable.w - o.width) / 2;
        y = usable.y + std::max(0, usable.h - o.height) / 2;
    }
    SDL_Window* w = SDL_CreateWindow(o.title.c_str(), x, y, o.width, o.height, flags);
    if (!w) {
        error.text = std::string("cannot open: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GLContext gl = SDL_GL_CreateContext(w);
    if (!gl) {
        error.text = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GL_MakeCurrent(w, gl);
    // The swap interval belongs to the current context, hence after SDL_GL_MakeCurrent. vsync is
    // true only if it was both asked for and accepted.
    bool vsync = SDL_GL_SetSwapInterval(o.vsync ? 1 : 0) == 0 && o.vsync;
    if (o.vsync && !vsync) logLine("window: no vsync on this display");
    auto window = std::make_unique<SdlWindow>(w, gl, presents(SDL_GetCurrentVideoDriver()), vsync);
    if (o.fullscreen) window->setFullscreen(true);
    SDL_ShowWindow(w);
    return window;
}

std::unique_ptr<PlatformWindow> openSdlWindow(const WindowOptions& o) {
    WindowError error;
    auto window = openSdlWindow(o, error);
    if (!window) logLine((error.noDisplay ? "window: no display: " : "window: ") + error.text);
    return window;
}

// The zeroed event has `repeat` at 0, so pumpEvents does not drop it as a key repeat.
void pushSyntheticKey(PlatformWindow& window, Key key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = windowId(window);
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sdlFromKey(key);
    e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
    push(e);
}

// The zeroed `which` is not SDL_TOUCH_MOUSEID, so pumpEvents takes this as a real mouse. A Move
// has the left button in its state but still needs a Down before it; a Hover has no button and
// moves nothing.
void pushSyntheticMouse(PlatformWindow& window, SyntheticPhase phase, int x, int y) {
    SDL_Event e{};
    if (phase == SyntheticPhase::Move || phase == SyntheticPhase::Hover) {
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = windowId(window);
        e.motion.state = phase == SyntheticPhase::Move ? SDL_BUTTON_LMASK : 0;
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.type = phase == SyntheticPhase::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = windowId(window);
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = phase == SyntheticPhase::Down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
    }
    push(e);
}

// Contacts down together need different `fingerId` values, and the same value must be used from
// Down to Up for pumpEvents to match them.
void pushSyntheticFinger(PlatformWindow& window, SyntheticPhase phase, long long fingerId, float fx,
                         float fy) {
    SDL_Event e{};
    e.type = phase == SyntheticPhase::Down ? SDL_FINGERDOWN
             : phase == SyntheticPhase::Move ? SDL_FINGERMOTION
                                             : SDL_FINGERUP;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = fingerId;
    e.tfinger.x = fx;
    e.tfinger.y = fy;
    e.tfinger.pressure = 1;
    e.tfinger.windowID = windowId(window);
    push(e);
}

void pushSyntheticQuit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    push(e);
}

// Only queues the event: visible_ changes when pumpEvents reads it, and the real window is neither
// hidden nor minimised.
void pushSyntheticWindowEvent(PlatformWindow& window, SyntheticWindowEvent event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = windowId(window);
    switch (event) {
        case SyntheticWindowEvent::Minimized: e.window.event = SDL_WINDOWEVENT_MINIMIZED; break;
        case SyntheticWindowEvent::Restored: e.window.event = SDL_WINDOWEVENT_RESTORED; break;
        case SyntheticWindowEvent::Hidden: e.window.event = SDL_WINDOWEVENT_HIDDEN; break;
        case SyntheticWindowEvent::Shown: e.window.event = SDL_WINDOWEVENT_SHOWN; break;
        case SyntheticWindowEvent::Exposed: e.window.event = SDL_WINDOWEVENT_EXPOSED; break;
    }
    push(e);
}

}  // namespace eng
