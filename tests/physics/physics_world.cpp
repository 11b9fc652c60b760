#include "physics_world.h"

namespace physics_test {
FG_SCRIPT(ContactLog) {}
}  // namespace physics_test
