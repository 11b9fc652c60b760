// The control merge: buttons, held keys and the autopilot's commands become the step's
// control values that the forces, the wheels and landing mode read.
#include "engine/input.h"
#include "engine/world.h"
#include "flight/Aviao2.h"

void Aviao2::mergeControls() {
    const eng::Input& in = world().input();
    using Botoes = Acelerar_Freiar_static;

    Acelerar = in.held(eng::Key::W) || Botoes::acelerar || pullUp;
    if (Acelerar) jogoIniciado = true;
    AceleracaoExtra = in.held(eng::Key::LeftShift) || Botoes::propulsaoExtra;
    if (AceleracaoExtra) jogoIniciado = true;
    AirBrake = in.held(eng::Key::S) || Botoes::reversor || pullDown;
    parafuso = in.held(eng::Key::Q) || Botoes::parafuso;
    tremDePouso = in.held(eng::Key::G) || Botoes::tremdePouso;
    pousar = Acelerar && AirBrake && !Colidiu::pousou;
}
