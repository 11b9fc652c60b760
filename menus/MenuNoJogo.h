// The in-game menu: pauses and resumes the flight behind the settings panel and, after a
// flight, restarts it, returns to the main menu, goes on to the next scenario or asks for
// the doubled coin reward. Each navigation action clears the shared flight state first.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "state/shared_state.h"

class MenuNoJogo : public eng::Component, public MenuNoJogo_static {
public:
    eng::Ref<eng::Object> ajustes;        // settings panel, shown while paused
    eng::Ref<eng::Object> caixaTexto;     // hidden when the scene starts
    eng::Ref<eng::Object> ProximoBotao;   // Next, offered only after a victory

    void onStart() override;
    void onFrame() override;

    void Conficuração();      // settings: toggles pause
    void restartGame();
    void Menu();
    void ProximoCenario();
    void RecompensaDobro();   // the next rewarded video doubles the flight's coins

    // The scenario after `scene`: "Tutorial" leads to "Level_01", "Level_NN" to
    // "Level_" + (NN + 1) padded to two digits; "" for a name that is neither.
    static std::string nextScenario(const std::string& scene);

private:
    static bool flightOver();
    void clearFlight();
    void leaveFlight();
};
