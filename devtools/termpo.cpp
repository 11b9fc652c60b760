/*
 * Takes fixedDeltaTime off tempo once per frame; it runs on below zero.
 */
#include "devtools/termpo.h"

#include "engine/registry.h"
#include "engine/world.h"

FG_SCRIPT(termpo) { c.field("tempo", &termpo::tempo); }

void termpo::onFrame() { tempo -= world().fixedDeltaTime(); }
