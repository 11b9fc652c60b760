/*
 * Binds each flight button to its key and gamepad control and stores the button calls as shared
 * flags. Throttle, boost and reverse keep the pressed state as given, while gear and autopilot
 * flip on true and clear on false. The gamepad's taps go through the same two toggle operations as
 * the buttons.
 */
#include "flight/Acelerar_Freiar.h"

#include "engine/input.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "flight/pilot_controls.h"

FG_SCRIPT(Acelerar_Freiar) {
    c.field("indicarBotao", &Acelerar_Freiar::indicarBotao)
        .op("BotaoAcelerar", &Acelerar_Freiar::BotaoAcelerar)
        .heldBy(pilot::kThrottle.key, pilot::kThrottle.pad)
        .op("BotaoPropulsaoExtra", &Acelerar_Freiar::BotaoPropulsaoExtra)
        .heldBy(pilot::kBoost.key, pilot::kBoost.pad)
        .op("BotaoReversor", &Acelerar_Freiar::BotaoReversor)
        .heldBy(pilot::kReverse.key, pilot::kReverse.pad)
        .op("ManobraParafuso", &Acelerar_Freiar::ManobraParafuso)
        .heldBy(pilot::kSpin.key, pilot::kSpin.pad)
        .op("TremDePouso", &Acelerar_Freiar::TremDePouso)
        .heldBy(pilot::kGear.key, pilot::kGear.pad)
        .op("PilotoAutomatico", &Acelerar_Freiar::PilotoAutomatico)
        .heldBy(pilot::kAutopilot.key, pilot::kAutopilot.pad);
}

// The gamepad's gear and autopilot buttons are taps on the on-screen toggles.
void Acelerar_Freiar::onFrame() {
    const eng::Input& in = world().input();
    if (in.padPressed(pilot::kGear.pad)) TremDePouso(true);
    if (in.padPressed(pilot::kAutopilot.pad)) PilotoAutomatico(true);
}

void Acelerar_Freiar::BotaoAcelerar(bool ativo) {
    acelerar = ativo;
    // Only a press takes control back; a release leaves the autopilot flag as it is.
    // landingApproach writes the flags directly, so its own throttle keeps the autopilot engaged.
    if (ativo) pilotoAutomatico = false;
}

void Acelerar_Freiar::BotaoPropulsaoExtra(bool ativo) {
    propulsaoExtra = ativo;
    if (ativo) pilotoAutomatico = false;
}

void Acelerar_Freiar::BotaoReversor(bool ativo) {
    reversor = ativo;
    if (ativo) pilotoAutomatico = false;
}

void Acelerar_Freiar::ManobraParafuso(bool ativo) { parafuso = ativo; }

// While the autopilot is engaged and the air brake is off, sensorsAndAutopilot rewrites this flag
// every step, so a toggle made then does not last.
void Acelerar_Freiar::TremDePouso(bool ativo) { tremdePouso = ativo ? !tremdePouso : false; }

void Acelerar_Freiar::PilotoAutomatico(bool ativo) {
    pilotoAutomatico = ativo ? !pilotoAutomatico : false;
}
