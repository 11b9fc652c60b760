/*
 * Names the outcome of a run in one fixed word, from the active scorekeeper or, without one, from
 * the shared flags. The reader keeps the scorekeeper it found and walks the world again only when
 * it holds none that is enabled and active.
 */
#include "outcome.h"

#include <vector>

#include "engine/object.h"
#include "engine/world.h"
#include "scoring/pontuacao.h"
#include "state/shared_state.h"

namespace sim {

namespace {

const char* fromFlags() {
    // Several flags may be set at once, so the order decides: colidiu together with vitoria gives
    // crash.
    if (Colidiu::colidiu) return "crash";
    if (Colidiu::naoPousou) return "not_landed";
    if (Colidiu::vitoria) return "success";
    if (Aviao2_static::jogoIniciado && pontuacao_static::combustivel <= 0) return "out_of_fuel";
    return "none";
}

pontuacao* findScorekeeper(const eng::World& world) {
    std::vector<eng::Object*> all;
    world.allObjects(all);
    for (eng::Object* o : all)
        if (o->activeInHierarchy())
            if (auto* p = o->get<pontuacao>(); p && p->enabled()) return p;
    return nullptr;
}

const char* shownBy(const pontuacao& keeper) {
    switch (keeper.shown()) {
        case pontuacao::Shown::Crash: return "crash";
        case pontuacao::Shown::NotLanded: return "not_landed";
        case pontuacao::Shown::Success: return "success";
        case pontuacao::Shown::OutOfFuel: return "out_of_fuel";
        case pontuacao::Shown::None: break;
    }
    return "none";
}

}  // namespace

const char* OutcomeReader::read(const eng::World& world) {
    pontuacao* keeper = scorekeeper_.get();
    if (!keeper || !keeper->enabled() || !keeper->object().activeInHierarchy()) {
        keeper = findScorekeeper(world);
        // Storing null is fine: the next read then searches again.
        scorekeeper_.reset(keeper);
    }
    return keeper ? shownBy(*keeper) : fromFlags();
}

}  // namespace sim
