// How a run has ended, as the player sees it: "crash", "not_landed", "success",
// "out_of_fuel" or "none".
#pragma once

#include "engine/ref.h"

namespace eng {
class World;
}
class pontuacao;

namespace sim {

// With a scorekeeper (`pontuacao`) in the scene, the outcome is the message it last put on
// its message line: a flag raised after its frame work shows, and so counts, a frame later.
// Without one, the shared flags with the scorekeeper's precedence: "crash"
// (Colidiu.colidiu), else "not_landed" (Colidiu.naoPousou), else "success"
// (Colidiu.vitoria), else "out_of_fuel" (the flight has started, Aviao2.jogoIniciado,
// and the tank is empty, pontuacao.combustivel <= 0), else "none".
class OutcomeReader {
public:
    const char* read(const eng::World& world);

private:
    eng::Ref<pontuacao> scorekeeper_;   // found once per scene, not every frame
};

}  // namespace sim
