// Counts calls of the global operator new in this benchmark binary.
#pragma once

namespace bench_physics {

long long allocationCount();

}  // namespace bench_physics
