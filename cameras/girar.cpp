/*
 * Hands spin_ minus valor times the frame time; valor 90 over a 0.02 s frame gives -1.8 degrees.
 */
#include "cameras/girar.h"

#include "engine/registry.h"
#include "engine/transform.h"
#include "engine/world.h"

FG_SCRIPT(girar) { c.field("valor", &girar::valor); }

void girar::onFrame() { spin_.turn(transform(), eng::Vec3::forward(), -(valor * world().deltaTime()), eng::Space::Self); }
