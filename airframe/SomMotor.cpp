#include "airframe/SomMotor.h"

#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "state/shared_state.h"

FG_SCRIPT(SomMotor) {
    c.field("somMotor", &SomMotor::somMotor)
        .field("Crashing", &SomMotor::Crashing)
        .field("somVento", &SomMotor::somVento)
        .field("pitchVento", &SomMotor::pitchVento)
        .field("pitchMotor", &SomMotor::pitchMotor)
        .field("tempo", &SomMotor::tempo);
}

void SomMotor::onStart() {
    if (somMotor) somMotor->play();
    if (somVento) somVento->play();
}

void SomMotor::onFrame() {
    eng::AudioSource* motor = somMotor.get();
    eng::AudioSource* vento = somVento.get();
    eng::AudioSource* crash = Crashing.get();
    if (!motor || !vento || !crash) return;

    // The crash sound ignores the mute switch.
    motor->setMute(AjusteSom_static::silencio);
    vento->setMute(AjusteSom_static::silencio);

    vento->setVolume(AjusteSom_static::SFXVolume);
    motor->setVolume(AjusteSom_static::SFXVolume);
    crash->setVolume(AjusteSom_static::SFXVolume);

    crash->pause();

    eng::RigidBody* body = Aviao2_static::Aviao.get();
    eng::Vec3 v = body ? body->velocity() : eng::Vec3{};
    pitchVento = eng::length(v) + 0.6f;
    vento->setPitch(pitchVento / 20.f);

    // Forward speed in this object's axes; at or below 0.5 the audible pitch holds.
    float f = transform().inverseTransformDirection(v).z;
    bool audible = pitchMotor > 0.5f;
    pitchMotor = f / 40.f + 0.6f;
    if (audible) motor->setPitch(pitchMotor);

    // A paused loop is not playing either: it starts again from the top, and the pause
    // below holds it there while the game is paused.
    if (Colidiu::semCombustivel || Colidiu::colidiu)
        motor->stop();
    else if (!motor->isPlaying())
        motor->play();

    if (MenuNoJogo_static::pausar)
        motor->pause();
    else
        motor->unPause();

    if (Colidiu::colidiu) {
        vento->stop();
        if (!crashStarted_) {
            crashStarted_ = true;
            crash->play();
        }
        if (MenuNoJogo_static::pausar)
            crash->pause();
        else
            crash->unPause();
        tempo += world().deltaTime();
        if (tempo > crash->clipLength()) crash->stop();
    }
}
