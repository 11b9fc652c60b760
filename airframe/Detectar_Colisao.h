// Crash detection of the player's aircraft: hard wheel contacts and fuselage impacts, and
// the on-the-ground flag from the landing-gear wheels.
#pragma once

#include "engine/component.h"
#include "engine/physics.h"
#include "engine/ref.h"
#include "state/shared_state.h"

class Detectar_Colisao : public eng::Component {
public:
    bool DetectarColisao = false;   // never read
    bool arvore = false;            // never read
    bool cenário = false;           // never read
    bool aeroporto = false;         // never read
    eng::Ref<eng::WheelCollider> rodaFrenteImpacto;
    eng::Ref<eng::WheelCollider> rodaDiretaImpacto;
    eng::Ref<eng::WheelCollider> rodaEsquerdaImpacto;
    float impactoRoda = 0;          // wheel force above which a touchdown is a crash (N)
    float impactoFuselagem = 0;     // impact speed above which a fuselage contact is a crash
    eng::WheelHit hit_Frente;
    eng::WheelHit hit_Direita;
    eng::WheelHit hit_Esquerda;

    void onStep() override;
    void onCollisionEnter(const eng::Collision& c) override;
    void onCollisionExit(const eng::Collision& c) override;
};
