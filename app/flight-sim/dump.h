// The end-of-run JSON document of flight-sim and the outcome it reports.
#pragma once

#include <string>
#include <vector>

namespace eng {
class World;
}

namespace sim {

// The message the scorekeeper shows, derived from the shared flags with its precedence:
// "crash" (Colidiu.colidiu), else "not_landed" (Colidiu.naoPousou), else "success"
// (Colidiu.vitoria), else "out_of_fuel" (the flight has started, Aviao2.jogoIniciado,
// and the tank is empty, pontuacao.combustivel <= 0: the blinking notice), else "none".
const char* currentOutcome();

// { scene, frames, steps, time, outcome, shared, store, objects, log }.
std::string buildDump(eng::World& world, const std::vector<std::string>& watch);

}  // namespace sim
