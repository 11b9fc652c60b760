/*
 * Each physics step turns the contacts of the three gear wheels into the shared landed flag and,
 * when a wheel's force passes its limit, raises the shared crash flag; the collision callbacks add
 * body impacts to the same two flags. The step rewrites the landed flag from the wheels alone, so
 * what a callback puts there lasts only until the next step. The crash flag is only raised here,
 * and lowering it is left to other code.
 */
#include "airframe/Detectar_Colisao.h"

#include <charconv>
#include <cmath>
#include <string>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/world.h"

FG_SCRIPT(Detectar_Colisao) {
    c.field("DetectarColisao", &Detectar_Colisao::DetectarColisao)
        .field("arvore", &Detectar_Colisao::arvore)
        .field("cenário", &Detectar_Colisao::cenário)
        .field("aeroporto", &Detectar_Colisao::aeroporto)
        .field("rodaFrenteImpacto", &Detectar_Colisao::rodaFrenteImpacto)
        .field("rodaDiretaImpacto", &Detectar_Colisao::rodaDiretaImpacto)
        .field("rodaEsquerdaImpacto", &Detectar_Colisao::rodaEsquerdaImpacto)
        .field("impactoRoda", &Detectar_Colisao::impactoRoda)
        .field("impactoFuselagem", &Detectar_Colisao::impactoFuselagem);
}

namespace {
// A force as a plain decimal number (never an exponent).
void appendForce(std::string& s, float f) {
    char buf[64];
    // Gives the shortest digits that read back as the same float. The largest float has 39 digits
    // before the point, so the buffer holds it with room to spare.
    auto r = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::fixed);
    s.append(buf, r.ptr);
}

bool grounded(const eng::Ref<eng::WheelCollider>& w) { return w && w->isGrounded(); }

// Clears the hit when the wheel is missing or off the ground, so that a hard force from an earlier
// step is not counted again.
void refresh(const eng::Ref<eng::WheelCollider>& w, eng::WheelHit& hit) {
    if (!w || !w->getGroundHit(hit)) hit = eng::WheelHit{};
}
}  // namespace

void Detectar_Colisao::onStep() {
    if (world().input().held(eng::Key::C)) Colidiu::colidiu = true;

    Colidiu::pousou =
        grounded(rodaFrenteImpacto) || grounded(rodaDiretaImpacto) || grounded(rodaEsquerdaImpacto);

    refresh(rodaFrenteImpacto, hit_Frente);
    refresh(rodaDiretaImpacto, hit_Direita);
    refresh(rodaEsquerdaImpacto, hit_Esquerda);

    if (hit_Frente.force > impactoRoda || hit_Direita.force > impactoRoda ||
        hit_Esquerda.force > impactoRoda) {
        std::string line = "Pneu dianteiro ";
        appendForce(line, hit_Frente.force);
        line += " Pneu direito ";
        appendForce(line, hit_Direita.force);
        line += " Pneu Esquerdo ";
        appendForce(line, hit_Esquerda.force);
        eng::logLine(line);
        eng::logLine("Colidiu com a roda");
        Colidiu::colidiu = true;
    }
}

void Detectar_Colisao::onCollisionEnter(const eng::Collision& c) {
    eng::Vec3 rv = c.relativeVelocity;
    // Sizes count, not signs, and x is not tested: with a limit of 5, (9, 1, 2) passes while (0,
    // -6, 0) is a crash.
    if (std::fabs(rv.y) > impactoFuselagem || std::fabs(rv.z) > impactoFuselagem) {
        Colidiu::colidiu = true;
        Colidiu::pousou = true;
        eng::logLine("Colidiu com a fuselagem");
    }
}

void Detectar_Colisao::onCollisionExit(const eng::Collision& c) {
    if (c.object && c.object->compareTag("aeroporto")) Colidiu::pousou = false;
}
