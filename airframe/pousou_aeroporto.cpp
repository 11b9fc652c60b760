#include "airframe/pousou_aeroporto.h"

#include "engine/object.h"
#include "engine/registry.h"

FG_SCRIPT(pousou_aeroporto) {}

// Contacts are delivered after the step's per-step work, so this cancels a hard-touchdown
// crash raised by the wheels in the same step before any frame sees it.
void pousou_aeroporto::onTriggerStay(eng::Collider& other) {
    if (!other.object().compareTag("aviao")) return;
    Colidiu::pousou = true;
    Colidiu::colidiu = false;
}

void pousou_aeroporto::onTriggerExit(eng::Collider& other) {
    if (other.object().compareTag("aviao")) Colidiu::pousou = false;
}
