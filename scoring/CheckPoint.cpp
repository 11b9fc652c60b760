/*
 * Raises the shared success flag, which the scorekeeper reads each frame and clears after a crash
 * or missed landing.
 */
#include "scoring/CheckPoint.h"

#include "engine/object.h"
#include "engine/registry.h"

FG_SCRIPT(CheckPoint) {}

void CheckPoint::onTriggerEnter(eng::Collider& other) {
    if (other.object().compareTag("aviao")) Colidiu::vitoria = true;
}

void CheckPoint::onVisible() { setEnabled(true); }

void CheckPoint::onInvisible() { setEnabled(false); }
