// The renderer on OpenGL 3.3 core. Needs a current context from creation to destruction
// (destroy it before the window). Not for scripts.
//
// Per camera, in increasing depth: its viewport is cleared (the background colour when
// not clearSky, or only the depth buffer when the background's alpha is 0, so an overlay
// camera keeps what is below it), then opaque items, then the sky gradient where they left
// the background bare (when clearSky), debug lines (when the frame asks for them), then
// items whose colour alpha is below 1, far to near. Items with an identity that stay put
// are merged into batches; see static_batches.h and terrain_lod.h for what else is saved.
// Front faces are counter-clockwise on screen, which is how our meshes are wound; back
// faces are culled (a plane is seen from above only). Unlit items keep their colour as is:
// no light, no fog. Items are culled per camera against its frustum, and so are items
// smaller than about a third of a pixel.
#pragma once

#include <memory>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/render_frame.h"

namespace eng {

// nullptr (and a log line) when the shaders do not build on this context.
std::unique_ptr<Renderer> createGlRenderer();

// The back buffer's pixels as RGB bytes, top row first: call after drawing, before the swap.
std::vector<uint8_t> readPixelsRgb(int widthPx, int heightPx);

// Writes the back buffer as a PNG: call after drawing, before the swap. False, with a log
// line, when it cannot be written.
bool writeScreenshotPng(const std::string& path, int widthPx, int heightPx);

}  // namespace eng
