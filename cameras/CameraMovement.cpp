/*
 * Steers a camera whose goal is rebuilt every step from the target's position and the shared game
 * flags. The special views work by overwriting the distance and smoothing fields and making a
 * first turn; the common code in onStep then reads those same fields to move and turn again.
 * Nothing here puts the old values back once a flag clears.
 */
#include "cameras/CameraMovement.h"

#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "state/shared_state.h"

FG_SCRIPT(CameraMovement) {
    c.field("___________", &CameraMovement::___________)
        .field("target", &CameraMovement::target)
        .field("aeroportoFinal", &CameraMovement::aeroportoFinal)
        .field("Distancia_x", &CameraMovement::Distancia_x)
        .field("limiteDistancia", &CameraMovement::limiteDistancia)
        .field("Distancia_y", &CameraMovement::Distancia_y)
        .field("Distancia_z", &CameraMovement::Distancia_z)
        .field("rotacaoX", &CameraMovement::rotacaoX)
        .field("rotacaoY", &CameraMovement::rotacaoY)
        .field("rotacaoZ", &CameraMovement::rotacaoZ)
        .field("suavidade", &CameraMovement::suavidade)
        .field("__________", &CameraMovement::__________);
}

void CameraMovement::onStart() { aeroportoFinal.reset(world().findWithTag("aeroportoChegada")); }

void CameraMovement::turnTowards(eng::Vec3 point, float factor) {
    eng::Quat look = eng::lookRotation(point - transform().localPosition());
    transform().setRotation(eng::slerp(transform().rotation(), look, factor));
}

void CameraMovement::CameraAerea() {
    Distancia_x = 10;
    Distancia_z = 0;
    suavidade = 0.001f;
    Distancia_y = target->transform().position().y + 5;
    turnTowards(target->transform().position(), suavidade);
}

void CameraMovement::OlhandoParaAeroportoFinal() {
    eng::Object* airport = aeroportoFinal.get();
    Distancia_x = 40;
    Distancia_z = 0;
    suavidade = 0.001f;
    Distancia_y = airport->transform().position().y + 5;
    turnTowards(airport->transform().position(), suavidade);
}

void CameraMovement::onStep() {
    // Searched again each step because the object to film changes name when the collision flag is
    // set.
    target.reset(world().find(Colidiu::colidiu ? "AviãoCrashed/Cockpit" : "Avião", targetFound_));
    if (!target) return;   // nothing to follow this step
    // Both the airport view and the choice of followed point below dereference the airport, so
    // this must come before them.
    if (Colidiu::naoPousou && !aeroportoFinal) return;

    // The order matters when both flags are set: the airport view runs last, so its distances win.
    if (Colidiu::vitoria) CameraAerea();
    if (Colidiu::naoPousou) OlhandoParaAeroportoFinal();

    eng::Vec3 t = target->transform().position();
    world().debugRay(transform().position(), t - transform().position(), eng::Color::green());

    // Only the position goal switches to the airport; the final turn below still aims at the
    // target.
    eng::Vec3 followed = Colidiu::naoPousou ? aeroportoFinal->transform().position() : t;

    // The two height limits differ: with the target between -5 and -1 the camera still moves but
    // skips the final turn.
    if (t.y > -5) {
        eng::RigidBody* body = Aviao2_static::Aviao.get();
        // Forward speed pushes the camera sideways. With Distancia_x 10 and a z velocity of 20, x
        // is 30; if limiteDistancia is 30 or less, the camera keeps its current X.
        float x = Distancia_x + (body ? body->velocity().z : 0.f);
        eng::Vec3 here = transform().position();
        eng::Vec3 goal{x < limiteDistancia ? x : here.x, followed.y + Distancia_y, followed.z + Distancia_z};
        transform().setPosition(eng::slerp(here, goal, suavidade * 0.5f));
    }

    eng::Vec3 e = eng::toEuler(eng::lookRotation(t - transform().localPosition()));
    eng::Quat goal = eng::fromEuler(e.x + rotacaoX, e.y + rotacaoY, e.z + rotacaoZ);
    if (t.y > -1) transform().setRotation(eng::slerp(transform().rotation(), goal, suavidade / 5.f));
}
