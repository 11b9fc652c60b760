// Shader variants made before the first frame needs them. Not for scripts.
#pragma once

#include <GL/glcorearb.h>

namespace eng {

// A software driver such as llvmpipe compiles a program's machine code anew for each vertex
// layout and each depth, blend and cull state it is first drawn with, in the middle of the
// first frame. This draws one degenerate triangle (it covers no pixel) in each of the
// combinations the renderer's frames use, so those compiles happen now, while the world
// is still loading on another thread. Leaves no object bound and the default state.
void warmUpPrograms(const GLuint* meshPrograms, int meshProgramCount, GLuint skyProgram, bool baseInstance);

}  // namespace eng
