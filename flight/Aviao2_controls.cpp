// The control merge: buttons, held keys and the autopilot's commands become the step's
// control values that the forces, the wheels and landing mode read.
#include "engine/input.h"
#include "engine/world.h"
#include "flight/Aviao2.h"
#include "flight/pilot_controls.h"

void Aviao2::mergeControls() {
    const eng::Input& in = world().input();
    using Botoes = Acelerar_Freiar_static;

    // A gamepad's triggers and buttons count as the keys do.
    Acelerar = pilot::kThrottle.held(in) || Botoes::acelerar || pullUp;
    if (Acelerar) jogoIniciado = true;
    AceleracaoExtra = pilot::kBoost.held(in) || Botoes::propulsaoExtra;
    if (AceleracaoExtra) jogoIniciado = true;
    AirBrake = pilot::kReverse.held(in) || Botoes::reversor || pullDown;
    parafuso = pilot::kSpin.held(in) || Botoes::parafuso;
    tremDePouso = in.held(pilot::kGear.key) || Botoes::tremdePouso;
    pousar = Acelerar && AirBrake && !Colidiu::pousou;
}
