// Registration of the host's own component classes that live in the core.
#include "engine/atlas.h"
#include "engine/audio.h"
#include "engine/registry.h"
#include "engine/renderer.h"
#include "engine/transform.h"

namespace eng {
namespace {
void describeTransform(ClassBuilder<Transform>&) {}
}  // namespace

// Called by every World's constructor, so the classes exist even when this object file
// would otherwise be left out of a static link.
void registerCoreClasses() {
    static const bool done = [] {
        registerClass<Transform>("Transform", &describeTransform, true);
        registerClass<MeshRenderer>("MeshRenderer", &MeshRenderer::describe, true);
        registerClass<Camera>("CameraView", &Camera::describe, true);
        registerClass<AudioSource>("AudioSource", &AudioSource::describe, true);
        registerClass<Animator>("Animator", &Animator::describe, true);
        registerClass<Texture>("Texture", &Texture::describe, true);
        return true;
    }();
    (void)done;
}

}  // namespace eng
