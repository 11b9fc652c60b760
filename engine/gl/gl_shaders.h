// The renderer's shader programs. Not for scripts.
#pragma once

#include <GL/glcorearb.h>

namespace eng {

// Attribute locations of the mesh program. The pose, normal matrix and colour of what is
// drawn come as per-instance attributes, so one draw can place many copies of a mesh.
enum MeshAttribute : GLuint {
    kPosition = 0, kNormal = 1, kColor = 2,
    kModel = 3,       // 4 columns, 3..6
    kNormalMat = 7,   // 3 columns, 7..9
    kTint = 10,
};

extern const char* const kSkyVertex;
extern const char* const kSkyFragment;

// 0, with a log line, when the program does not build.
GLuint linkProgram(const char* vertex, const char* fragment);
// The mesh program: fog by each pixel's distance, or (fogPerVertex) by each vertex's, for
// triangles short enough that it changes evenly across them; that one draws opaque triangles
// only (it writes alpha 1). Both take the same uniforms.
GLuint linkMeshProgram(bool fogPerVertex);

}  // namespace eng
