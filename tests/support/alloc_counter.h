// Counts calls of the global operator new in the binary that links fg_alloc_counter
// (tests and benchmarks that check a path allocates nothing).
#pragma once

namespace fg {

long long allocationCount();

}  // namespace fg
