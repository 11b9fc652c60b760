// What the host hands the renderer each frame: a snapshot of visible geometry, cameras,
// lighting and debug lines. The vectors are reused frame to frame (no steady-state
// allocation). Not for scripts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/mesh.h"

namespace eng {

struct DrawItem {
    const MeshData* mesh = nullptr;
    Mat4 world;
    Color color;
    bool unlit = false;   // sky props, markers: colour as is, no lighting
    // The renderer component's identity, the same every frame while it lives (0: none).
    // Lets the GL side tell scenery that stays put from what moves.
    uint64_t id = 0;
};

struct CameraView {
    Vec3 position;
    Quat rotation;                 // looks along its local +z
    float fovY = 60.f;             // degrees
    float zNear = 0.3f, zFar = 3000.f;
    float viewport[4] = {0, 0, 1, 1};   // x, y, w, h as fractions of the window
    Color background{0.5f, 0.7f, 0.95f, 1};
    int depth = 0;                 // drawn in increasing order
    bool clearSky = true;          // draw the sky gradient behind this camera
    float border = 0;              // frame around the viewport, reference pixels (720 high)
    Color borderColor{0.05f, 0.07f, 0.11f, 1};
};

struct Lighting {
    Vec3 sunDirection = normalize(Vec3{-0.4f, -1.0f, 0.5f});   // direction the light travels
    Color sun{1.0f, 0.96f, 0.88f, 1};
    Color ambient{0.38f, 0.42f, 0.5f, 1};
    Color fog{0.72f, 0.82f, 0.95f, 1};
    float fogStart = 250.f, fogEnd = 1400.f;
    Color skyTop{0.26f, 0.5f, 0.9f, 1};
    Color skyHorizon{0.75f, 0.85f, 0.97f, 1};
};

struct DebugLine {
    Vec3 from, to;
    Color color;
};

struct RenderFrame {
    std::vector<DrawItem> items;
    std::vector<CameraView> cameras;    // sorted by depth
    Lighting lighting;
    std::vector<DebugLine> debugLines;  // drawn only in the development overlay
    bool showDebug = false;
};

// Draws frames with OpenGL 3.3 core into the current context.
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void draw(const RenderFrame& frame, int widthPx, int heightPx) = 0;
};

}  // namespace eng
