/*
 * Rebuilds a cloud layer's height and depth every frame from two transforms looked up once at
 * start, leaving X alone.
 */
#include "cameras/Nuvem.h"

#include "engine/registry.h"
#include "engine/world.h"

FG_SCRIPT(Nuvem) {
    c.field("posicaoY", &Nuvem::posicaoY)
        .field("posicaoZ", &Nuvem::posicaoZ)
        .field("limiteAltitude", &Nuvem::limiteAltitude)
        .field("relativePosAviao", &Nuvem::relativePosAviao);
}

namespace {
// Passes a failed search on as null instead of dereferencing it; onFrame then does nothing until
// both references are set.
eng::Transform* transformOf(eng::Object* o) { return o ? &o->transform() : nullptr; }
}  // namespace

void Nuvem::onStart() {
    limiteAltitude.reset(transformOf(world().find("limitadorAltitude")));
    relativePosAviao.reset(transformOf(world().find("Avião")));
}

void Nuvem::onFrame() {
    if (!limiteAltitude || !relativePosAviao) return;
    const eng::Vec3 p = transform().position();
    transform().setPosition({p.x, limiteAltitude->position().y + posicaoY, relativePosAviao->position().z + posicaoZ}, parentInverse_);
}
