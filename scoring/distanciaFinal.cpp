#include "scoring/distanciaFinal.h"

#include "engine/registry.h"
#include "state/shared_state.h"

FG_SCRIPT(distanciaFinal) { c.field("sliderDistancia", &distanciaFinal::sliderDistancia); }

void distanciaFinal::onFrame() {
    if (Colidiu::colidiu) return;
    // The slider clamps: nearly full at set-up (z distance under the straight one), empty past the airport.
    sliderDistancia->setMaxValue(Aviao2_static::valorSliderAeroporto);
    sliderDistancia->setValue(Aviao2_static::distanciaAeroportoChegada);
}
