// The shop's aircraft selector: next and previous buttons step through the indexed fleet,
// re-place the model shown and show its name. No wrap-around: the buttons disappear at
// the ends of the fleet.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/ui.h"
#include "state/shared_state.h"

class SelecionarAvião1 : public eng::Component, public SelecionarAvião1_static {
public:
    eng::Ref<eng::Text> modeloAviao;      // the selected aircraft's name
    std::vector<std::string> nomeAviao;   // names by index
    eng::Ref<eng::Object> Instanciador;   // carries the ColocarAvião1 that places the model
    eng::Ref<eng::Object> Próximo;
    eng::Ref<eng::Object> Anterior;

    void onStart() override;
    void onFrame() override;

    void selecionarPŕoximo(int proximo);
    void selecionarAnterior(int anterior);

private:
    void showName();
};
