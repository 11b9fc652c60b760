#include "airframe/SombraAviao.h"

#include <algorithm>

#include "engine/object.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/renderer.h"
#include "engine/world.h"
#include "state/shared_state.h"

FG_SCRIPT(SombraAviao) {
    c.field("sombra", &SombraAviao::sombra)
        .field("tamanho", &SombraAviao::tamanho)
        .field("camadas", &SombraAviao::camadas)
        .field("alturaRepouso", &SombraAviao::alturaRepouso)
        .field("alcance", &SombraAviao::alcance)
        .field("opacidade", &SombraAviao::opacidade);
}

void SombraAviao::onStart() {
    renderer_ = sombra ? sombra->object().get<eng::MeshRenderer>() : nullptr;
}

namespace {
// Whether anything but drawing could tell where the shape stands: children, or any
// component beside its transform and renderer (a collider, a visibility listener, a script).
bool observedBesidesDrawing(const eng::Object& shape, const eng::MeshRenderer& renderer) {
    if (shape.transform().childCount() != 0) return true;
    for (const auto& c : shape.components())
        if (c.get() != &shape.transform() && c.get() != &renderer) return true;
    return false;
}
}  // namespace

void SombraAviao::onFrame() {
    if (!renderer_) return;
    // Its ray and pose are for the eye alone: a world that draws nothing skips them. Each
    // frame's shape depends on nothing but that frame, so the first drawn frame is exact.
    if (!world().drawsFrames() && !observedBesidesDrawing(sombra->object(), *renderer_)) return;
    altura_ = -1;
    eng::RaycastHit hit;
    const eng::Vec3 from = transform().position();
    const float reach = alturaRepouso + alcance;
    const bool ground = !Colidiu::colidiu &&
                        world().physics().raycast(from, eng::Vec3::down(), hit, reach, uint32_t(camadas));
    if (!ground) {
        renderer_->setEnabled(false);
        return;
    }
    altura_ = std::max(0.f, hit.distance - alturaRepouso);
    const float near = 1.f - altura_ / alcance;   // 1 on the ground, 0 at the reach
    // Flat on the ground, along the heading; a hair above it so it never fights the surface.
    eng::Vec3 ahead = transform().forward();
    ahead = ahead - hit.normal * eng::dot(ahead, hit.normal);
    if (eng::dot(ahead, ahead) < 1e-6f) ahead = eng::Vec3::forward();
    sombra->setPositionAndRotation(hit.point + hit.normal * 0.06f, eng::lookRotation(ahead, hit.normal));
    // A higher sun-cast outline spreads: wider and fainter.
    const float spread = 1.f + 0.6f * (1.f - near);
    sombra->setLocalScale({tamanho.x * spread, 1, tamanho.z * spread});
    renderer_->setColor({0, 0, 0, opacidade * near * near});
    renderer_->setEnabled(true);
}
