/*
 * Raises the shared crash flag when an object tagged as the aircraft enters, and lowers it on
 * leaving, whatever had raised it.
 */
#include "airframe/colisao_cenario.h"

#include "engine/object.h"
#include "engine/registry.h"

FG_SCRIPT(colisao_cenario) {}

void colisao_cenario::onTriggerEnter(eng::Collider& other) {
    if (!other.object().compareTag("aviao")) return;
    Colidiu::colidiu = true;
    Colidiu::pousou = false;
}

void colisao_cenario::onTriggerExit(eng::Collider& other) {
    if (other.object().compareTag("aviao")) Colidiu::colidiu = false;
}
