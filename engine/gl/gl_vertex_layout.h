// The vertex arrays' layouts, shared by the renderer and its start-up warm-up so that the
// warm-up compiles exactly the variants the frames will use.
#pragma once

#include <cstddef>

#include "engine/gl/gl_shaders.h"
#include "engine/gl/mesh_upload.h"
#include "engine/gl/static_batches.h"

namespace eng {

// What the shader's per-instance attributes read.
struct GpuInstance {
    float model[16];
    float normal[9];
    float tint[4];
};

// The bound vertex array reads the bound array buffer as meshes (colours in bytes) or as
// merged scenery (colours in floats).
template <class V, GLenum kColorType, GLboolean kColorNormalized>
void pointVertices() {
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(V), nullptr);
    glEnableVertexAttribArray(kNormal);
    glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(V),
                          reinterpret_cast<void*>(offsetof(V, normal)));
    glEnableVertexAttribArray(kColor);
    glVertexAttribPointer(kColor, 4, kColorType, kColorNormalized, sizeof(V),
                          reinterpret_cast<void*>(offsetof(V, color)));
}
inline void pointMeshVertices() { pointVertices<GpuVertex, GL_UNSIGNED_BYTE, GL_TRUE>(); }
inline void pointBatchVertices() { pointVertices<BatchVertex, GL_FLOAT, GL_FALSE>(); }

// The bound vertex array's per-instance attributes, one set per instance.
inline void enableInstanceAttributes() {
    for (GLuint a = kModel; a <= kTint; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
}

// Points them at instance `first` of `buffer`.
inline void pointInstanceAttributes(GLuint buffer, size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const size_t base = first * sizeof(GpuInstance);
    auto at = [&](size_t offset) { return reinterpret_cast<void*>(base + offset); };
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(kModel + c, 4, GL_FLOAT, GL_FALSE, sizeof(GpuInstance),
                              at(offsetof(GpuInstance, model) + c * 4 * sizeof(float)));
    for (GLuint c = 0; c < 3; ++c)
        glVertexAttribPointer(kNormalMat + c, 3, GL_FLOAT, GL_FALSE, sizeof(GpuInstance),
                              at(offsetof(GpuInstance, normal) + c * 3 * sizeof(float)));
    glVertexAttribPointer(kTint, 4, GL_FLOAT, GL_FALSE, sizeof(GpuInstance),
                          at(offsetof(GpuInstance, tint)));
}

}  // namespace eng
