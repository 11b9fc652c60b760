// Counts calls of the global operator new in this test binary.
#pragma once

namespace store_test {

long long allocationCount();

}  // namespace store_test
