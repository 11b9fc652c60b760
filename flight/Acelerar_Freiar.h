// The on-screen flight buttons. Each operation only records its button in a class-wide
// flag; the flight step merges the flags with the keys and the autopilot every step.
#pragma once

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui.h"
#include "state/shared_state.h"

class Acelerar_Freiar : public eng::Component, public Acelerar_Freiar_static {
public:
    eng::Ref<eng::Image> indicarBotao;   // never read

    void onFrame() override;

    // Throttle, boost and reverse hand control back to the pilot.
    void BotaoAcelerar(bool ativo);
    void BotaoPropulsaoExtra(bool ativo);
    void BotaoReversor(bool ativo);
    void ManobraParafuso(bool ativo);
    // true toggles the gear; false raises it.
    void TremDePouso(bool ativo);
    // true toggles the autopilot; false disengages it.
    void PilotoAutomatico(bool ativo);
};
