// Registration of the host's own component classes that live in the core.
#include "engine/audio.h"
#include "engine/registry.h"
#include "engine/renderer.h"
#include "engine/transform.h"

namespace eng {
namespace {

void describeTransform(ClassBuilder<Transform>&) {}

[[maybe_unused]] const bool registered = [] {
    registerClass<Transform>("Transform", &describeTransform, true);
    registerClass<MeshRenderer>("MeshRenderer", &MeshRenderer::describe, true);
    registerClass<Camera>("Camera", &Camera::describe, true);
    registerClass<AudioSource>("AudioSource", &AudioSource::describe, true);
    registerClass<Animator>("Animator", &Animator::describe, true);
    return true;
}();

}  // namespace
}  // namespace eng
