// Lets a GPU cache learn when a mesh from buildMesh dies, so a later mesh that happens to
// get the same address is never drawn with the old one's buffers. Not for scripts.
#pragma once

#include "engine/mesh.h"

namespace eng {

// Called, from whichever thread drops the last reference, just before the mesh is freed.
using MeshReleaseHook = void (*)(const MeshData* mesh, void* user);

// One hook for the process (the renderer's); nullptr removes it.
void setMeshReleaseHook(MeshReleaseHook hook, void* user);

}  // namespace eng
