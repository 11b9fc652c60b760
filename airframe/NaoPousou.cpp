/*
 * Raises the failed-landing flag but never lowers it, while visibility callbacks switch the
 * per-frame check on and off.
 */
#include "airframe/NaoPousou.h"

#include "engine/registry.h"

FG_SCRIPT(NaoPousou) {}

void NaoPousou::onFrame() {
    if (Aviao2_static::distanciaAeroportoChegada < -30) Colidiu::naoPousou = true;
}

void NaoPousou::onVisible() { setEnabled(true); }

void NaoPousou::onInvisible() { setEnabled(false); }
