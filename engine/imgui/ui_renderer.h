// Draws the UI widgets of a World with Dear ImGui's draw lists, over whatever the 3D
// renderer left in the back buffer. Layout comes from the UI system (reference 1280 x 720,
// scaled to the window); this layer only paints: images and their built-in pictures,
// labels in DejaVu Sans, sliders and scroll bars, each turned and scaled by its transform.
// Input does not go through ImGui: the engine hit-tests fingers itself. Not for scripts.
#pragma once

#include <functional>
#include <memory>

namespace eng {

class World;

class UiRenderer {
public:
    // `sdlWindow` and `glContext` are the window's opaque SDL_Window* and SDL_GLContext
    // (PlatformWindow::sdlWindow/glContext); the context must be current from creation to
    // destruction (destroy this before the window).
    UiRenderer(void* sdlWindow, void* glContext);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Starts baking the fonts on a worker thread, so that it overlaps opening the window;
    // the next UiRenderer made takes them (waiting for the rest, if any). Without it a
    // UiRenderer bakes its own. Call while no UiRenderer exists.
    static void prepareFonts();

    // False when the OpenGL side could not be set up (then draw does nothing).
    bool ok() const;
    // Draws every active widget in hierarchy order (canvases by sort order) into the
    // current framebuffer of widthPx x heightPx. Also keeps the UI system's screen size
    // in step with the window, so fingers and pictures agree.
    void draw(World& world, int widthPx, int heightPx);
    // Called inside the same ImGui frame after the widgets (development overlay windows).
    std::function<void()> overlay;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
