// The main menu's controller: restores the chosen scenario, shows the coin and medal
// totals, switches its five panels, decides whether a flight may start, asks for free
// coins and saves the chosen scenario when the game closes.
#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/ui.h"
#include "state/shared_state.h"

class MenuPrincipal : public eng::Component, public MenuPrincipal_static {
public:
    eng::Ref<eng::Object> ajustes;              // settings panel
    eng::Ref<eng::Object> idioma;               // language panel
    eng::Ref<eng::Object> MenuFecharJogo;       // quit confirmation
    eng::Ref<eng::Object> MenuEscolherAvião;    // aircraft shop
    eng::Ref<eng::Object> MenuEscolherCenário;  // scenario list
    eng::Ref<eng::Text> moedaString;
    eng::Ref<eng::Text> medalhaString;

    void onStart() override;
    void onFrame() override;
    void onQuit() override;

    void Idioma();
    void Ajustes();
    void Aviao();
    void Cenario();
    void Voar();
    void FecharJogo();
    void QuerMesmoFechar(bool fechar);
    void GanharMoedas();

private:
    void showTotals();
    void saveChoice();
};
