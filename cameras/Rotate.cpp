/*
 * Turns its object by speed times frame time: 90 over 0.02 s gives 1.8 degrees.
 */
#include "cameras/Rotate.h"

#include "engine/registry.h"
#include "engine/transform.h"
#include "engine/world.h"

FG_SCRIPT(Rotate) { c.field("speed", &Rotate::speed); }

void Rotate::onFrame() { spin_.turn(transform(), eng::Vec3::up(), float(speed) * world().deltaTime(), eng::Space::Self); }
