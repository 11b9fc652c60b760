#include "outcome.h"

#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "scoring/pontuacao.h"
#include "state/shared_state.h"

namespace sim {

namespace {

const char* fromFlags() {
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

// The message line's text matched against the four messages of the chosen language.
const char* shownBy(const pontuacao& keeper) {
    const eng::Text* line = keeper.mensagem.get();
    if (!line || line->text.empty() || !line->object().activeInHierarchy()) return "none";
    const struct {
        const game_state::Text& message;
        const char* outcome;
    } messages[] = {
        {Idioma_static::vocePerdeu, "crash"},
        {Idioma_static::voceNaoPousou, "not_landed"},
        {Idioma_static::ParabensVoceConseguiu, "success"},
        {Idioma_static::semCombustivel2, "out_of_fuel"},
    };
    for (const auto& m : messages)
        if (m.message && *m.message == line->text) return m.outcome;
    return "none";
}

}  // namespace

const char* OutcomeReader::read(const eng::World& world) {
    pontuacao* keeper = scorekeeper_.get();
    if (!keeper || !keeper->enabled() || !keeper->object().activeInHierarchy()) {
        keeper = findScorekeeper(world);
        scorekeeper_.reset(keeper);
    }
    return keeper ? shownBy(*keeper) : fromFlags();
}

}  // namespace sim
