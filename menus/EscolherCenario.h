// The scenario list's buttons: each makes its scene the chosen one and saves the choice
// at once, all but the one for Level_02, which only chooses it.
#pragma once

#include <string_view>

#include "engine/component.h"
#include "state/shared_state.h"

class EscolherCenario : public eng::Component {
public:
    void onStart() override;

    void Tutorial();
    void Cenario2();
    void Cenario3();
    void Cenario4();
    void Cenario5();
    void Cenario6();
    void Cenario7();
    void Cenario8();
    void Cenario9();
    // Writes the chosen scene under "CenaEscolhida".
    void SalvarEscolha();

private:
    void choose(std::string_view scene);
};
