// The largest single allocation (global operator new) made while watching.
#pragma once

#include <cstddef>

namespace fg {

void watchAllocations(bool on);   // turning it on starts from 0
std::size_t largestAllocation();

}  // namespace fg
