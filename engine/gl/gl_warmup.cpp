#include "engine/gl/gl_warmup.h"

#include <cstddef>
#include <cstdint>

#include "engine/gl/gl_vertex_layout.h"

namespace eng {

namespace {

void instanceAttributes(GLuint buffer) {
    pointInstanceAttributes(buffer, 0);
    enableInstanceAttributes();
}

}  // namespace

void warmUpPrograms(const GLuint* meshPrograms, int meshProgramCount, GLuint skyProgram, bool baseInstance) {
    // All zeros: every corner lands on one point, and the zero pose puts it nowhere.
    const GpuInstance instance{};
    const GpuVertex meshCorners[3] = {};
    const BatchVertex batchCorners[3] = {};
    const uint32_t corners[3] = {0, 1, 2};
    GLuint vao[3], buffer[4];
    glGenVertexArrays(3, vao);
    glGenBuffers(4, buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer[0]);
    glBufferData(GL_ARRAY_BUFFER, sizeof instance, &instance, GL_STATIC_DRAW);

    // The mesh layout: bytes for colours.
    glBindVertexArray(vao[0]);
    glBindBuffer(GL_ARRAY_BUFFER, buffer[1]);
    glBufferData(GL_ARRAY_BUFFER, sizeof meshCorners, meshCorners, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer[3]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    pointMeshVertices();
    instanceAttributes(buffer[0]);

    // The merged scenery's layout: floats for colours.
    glBindVertexArray(vao[1]);
    glBindBuffer(GL_ARRAY_BUFFER, buffer[2]);
    glBufferData(GL_ARRAY_BUFFER, sizeof batchCorners, batchCorners, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer[3]);
    pointBatchVertices();
    instanceAttributes(buffer[0]);

    auto draw = [&](GLuint array) {
        glBindVertexArray(array);
        if (baseInstance)
            glDrawElementsInstancedBaseInstance(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr, 1, 0);
        else
            glDrawElementsInstanced(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr, 1);
    };
    for (int p = 0; p < meshProgramCount; ++p) {
        // Opaque: depth tested and written, back faces culled.
        glUseProgram(meshPrograms[p]);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CCW);
        glDisable(GL_BLEND);
        draw(vao[0]);
        draw(vao[1]);
        // See-through: blended over what is there, depth not written.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        draw(vao[0]);
        glDisable(GL_BLEND);
    }
    // The sky: on the far plane where nothing was drawn, from no vertex data at all.
    glUseProgram(skyProgram);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(vao[2]);
    glDrawArrays(GL_TRIANGLES, 0, 3);

    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glDisable(GL_DEPTH_TEST);
    glUseProgram(0);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteVertexArrays(3, vao);
    glDeleteBuffers(4, buffer);
}

}  // namespace eng
