// The end-of-run JSON document of flight-sim.
#pragma once

#include <string>
#include <vector>

namespace eng {
class World;
}

namespace sim {

// { scene, frames, steps, time, outcome, shared, store, objects, log }; `outcome` as
// sim::OutcomeReader reads it.
std::string buildDump(eng::World& world, const std::vector<std::string>& watch);

}  // namespace sim
