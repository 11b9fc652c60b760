/*
 * Runs a timed emitter over a puff pool: each frame first ages the puffs already out, then
 * advances the burn clock and spawns those that fell due. Once the clock reaches the burn time
 * nothing more is spawned, and the component disables itself when the last live puff has faded.
 */
#include "airframe/FogoDestrocos.h"

#include "engine/registry.h"
#include "engine/world.h"

FG_SCRIPT(FogoDestrocos) {
    c.field("fonte", &FogoDestrocos::fonte)
        .field("puffs", &FogoDestrocos::puffs)
        .field("duracao", &FogoDestrocos::duracao)
        .field("intervalo", &FogoDestrocos::intervalo);
}

namespace {
// Unlit flames go from yellow to a dark red; smoke from grey to a faint black.
const PuffPool::Look kFlame{{1.f, 0.82f, 0.28f, 0.9f}, {0.75f, 0.16f, 0.05f, 0.f}, 0.9f, 0.9f, 0.9f};
const PuffPool::Look kSmoke{{0.22f, 0.21f, 0.2f, 0.75f}, {0.1f, 0.1f, 0.1f, 0.f}, 1.1f, 1.6f, 2.6f};
}  // namespace

void FogoDestrocos::onStart() {
    pool_.gather(puffs.get());
    tempo_ = 0;
    proximo_ = 0;
    contagem_ = 0;
}

void FogoDestrocos::onFrame() {
    const float dt = world().deltaTime();
    pool_.update(dt);
    if (queimando()) tempo_ += dt;
    if (queimando() && fonte) {
        proximo_ -= dt;
        // The fire dwindles over its last seconds: fewer, smaller flames.
        const float left = 1.f - tempo_ / duracao;
        // Catches up on slow frames: from 0 with a 0.1 s interval, a 0.25 s frame takes proximo_
        // through -0.25, -0.15, -0.05 and 0.05, so three puffs leave.
        while (proximo_ <= 0 && queimando()) {
            proximo_ += intervalo;
            const eng::Vec3 at = fonte->position() + eng::Vec3{pool_.jitter() * 0.6f, 0.3f, pool_.jitter() * 0.6f};
            // Counts 0, 3, 6 are flames and the two between are smoke; past 6 of 8 seconds only
            // smoke is left.
            const bool smoke = (contagem_++ % 3) != 0 || left < 0.25f;
            PuffPool::Look look = smoke ? kSmoke : kFlame;
            look.size *= 0.5f + 0.5f * left;
            const eng::Vec3 rise{pool_.jitter() * 0.4f, (smoke ? 3.2f : 2.2f) + pool_.jitter() * 0.5f,
                                 pool_.jitter() * 0.4f};
            pool_.spawn(at, rise, look);
        }
    }
    if (!queimando() && pool_.alive() == 0) setEnabled(false);   // burnt out
}
