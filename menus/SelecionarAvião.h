// The four-model selector: numbers 1 to 4, stepped by next and previous buttons, each
// step re-placing the aircraft through the placer's ColocarAvião.
#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "state/shared_state.h"

class SelecionarAvião : public eng::Component, public SelecionarAvião_static {
public:
    eng::Ref<eng::Object> Instanciador;   // carries the ColocarAvião
    eng::Ref<eng::Object> Próximo;
    eng::Ref<eng::Object> Anterior;

    void onStart() override;
    void onFrame() override;

    void selecionarPŕoximo(int proximo);
    void selecionarAnterior(int anterior);

private:
    void place();
};
