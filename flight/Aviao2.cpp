/*
 * Sets the aircraft up from its scene and then runs one fixed sequence of sub-steps per physics
 * step. onStart saves the authored power, limit and drag values, since later steps overwrite the
 * working ones and restore them from these copies. In onStep the sensors and autopilot set flags
 * and commands, mergeControls turns them into control values, and the force methods act on those
 * values. The pitch then turns the nose towards the target attitude chosen earlier in the same
 * step.
 */
#include "flight/Aviao2.h"

#include <algorithm>
#include <cmath>

#include "engine/registry.h"
#include "engine/world.h"

FG_SCRIPT(Aviao2) {
    c.field("TremDePousoRetratil", &Aviao2::TremDePousoRetratil)
        .field("animLandingGear", &Aviao2::animLandingGear)
        .field("tremDePouso", &Aviao2::tremDePouso)
        .field("botao", &Aviao2::botao)
        .field("scriptWheel", &Aviao2::scriptWheel)
        .field("Airspeed", &Aviao2::Airspeed)
        .field("distanciaPercorrida", &Aviao2::distanciaPercorrida)
        .field("pilotoAutomatico", &Aviao2::pilotoAutomatico)
        .field("altitude", &Aviao2::altitude)
        .field("distColisao", &Aviao2::distColisao)
        .field("pousoDescida", &Aviao2::pousoDescida)
        .field("upColision", &Aviao2::upColision)
        .field("fwdUPColision", &Aviao2::fwdUPColision)
        .field("fwdDOWNColision", &Aviao2::fwdDOWNColision)
        .field("fwdCENTERColision", &Aviao2::fwdCENTERColision)
        .field("downColision", &Aviao2::downColision)
        .field("pullUp", &Aviao2::pullUp)
        .field("pullDown", &Aviao2::pullDown)
        .field("sensorAP_up", &Aviao2::sensorAP_up)
        .field("sensorAP_fwd_up", &Aviao2::sensorAP_fwd_up)
        .field("sensorAP_fwd_center", &Aviao2::sensorAP_fwd_center)
        .field("sensorAP_fwd_down", &Aviao2::sensorAP_fwd_down)
        .field("sensorAP_down", &Aviao2::sensorAP_down)
        .field("sensorAP_altitude", &Aviao2::sensorAP_altitude)
        .field("Helice", &Aviao2::Helice)
        .field("RotaçãoHélice", &Aviao2::RotaçãoHélice)
        .field("Center_Mass", &Aviao2::Center_Mass)
        .field("multiplicador", &Aviao2::multiplicador)
        .field("propulsao", &Aviao2::propulsao)
        .field("propulsaoExtra", &Aviao2::propulsaoExtra)
        .field("forcaFreio", &Aviao2::forcaFreio)
        .field("suavidade", &Aviao2::suavidade)
        .field("multiplicador_Vertical", &Aviao2::multiplicador_Vertical)
        .field("multiplicador_Vertical_inicial", &Aviao2::multiplicador_Vertical_inicial)
        .field("Velocidade_Vertical", &Aviao2::Velocidade_Vertical)
        .field("velocidade_decolagem", &Aviao2::velocidade_decolagem)
        .field("Velocidade_Limite", &Aviao2::Velocidade_Limite)
        .field("pitchAnguloLimite", &Aviao2::pitchAnguloLimite)
        .field("Altitude_Limite", &Aviao2::Altitude_Limite)
        .field("propulsaoExtra_inicial", &Aviao2::propulsaoExtra_inicial)
        .field("anguloPouso", &Aviao2::anguloPouso)
        .field("rot_x", &Aviao2::rot_x)
        .field("rot_y", &Aviao2::rot_y)
        .field("rot_z", &Aviao2::rot_z)
        .field("CombustívelLimitado", &Aviao2::CombustívelLimitado)
        .field("combustivelTotal", &Aviao2::combustivelTotal)
        .field("consumoCombustivel", &Aviao2::consumoCombustivel)
        .field("intensidadeParafuso", &Aviao2::intensidadeParafuso)
        .field("limitadorAltitude", &Aviao2::limitadorAltitude)
        .field("aeroportoDestino", &Aviao2::aeroportoDestino);
}

namespace {
const std::string kEstado = "estado";
}  // namespace

// What the flight needs from its aircraft and scene; the first thing missing, or null.
const char* Aviao2::missingRequirement() const {
    if (!object().get<eng::RigidBody>()) return "a RigidBody on the aircraft";
    if (!Center_Mass) return "its Center_Mass marker";
    if (!sensorAP_up || !sensorAP_fwd_up || !sensorAP_fwd_center || !sensorAP_fwd_down || !sensorAP_down ||
        !sensorAP_altitude)
        return "its six sensor objects";
    // gearAndSpeedLimit uses the Animator only when the gear is retractable, so a fixed-gear
    // aircraft passes without one.
    if (TremDePousoRetratil && !animLandingGear) return "the landing-gear Animator";
    if (!world().find("limitadorAltitude")) return "an object named \"limitadorAltitude\"";
    if (!world().findWithTag("aeroportoChegada")) return "an object tagged \"aeroportoChegada\"";
    if (!world().find("Gear")) return "an object named \"Gear\"";
    return nullptr;
}

void Aviao2::onStart() {
    // A scene that breaks the contract gets one clear line, not a crash; the aircraft
    // then stays as the physics leaves it.
    if (const char* missing = missingRequirement()) {
        eng::logLine("Aviao2 on '" + object().path() + "': the flight needs " + missing + "; the aircraft will not fly");
        // Aviao has not been set yet, so the null test in onStep also stops the flight should a
        // step still run.
        setEnabled(false);
        return;
    }
    pontuacao_static::combustivel = combustivelTotal;
    // An authored 50 becomes 0.5 per step.
    pontuacao_static::consumo = consumoCombustivel / 100.f;
    pontuacao_static::consumoInicial = pontuacao_static::consumo;

    Aviao.reset(object().get<eng::RigidBody>());
    Aviao->setCenterOfMass(Center_Mass->localPosition());

    // fuel() and engineForces() put these copies back into the working fields, so they must be
    // taken before the first step.
    multiplicador_Vertical_inicial = multiplicador_Vertical;
    multiplicador_inicial = multiplicador;
    propulsao_inicial = propulsao;
    propulsaoExtra_inicial = propulsaoExtra;

    // The scene holds ten times the limit.
    velocidade_limite_inicial = Velocidade_Limite / 10.f;
    // The copy above has to be taken before this division: an authored 150 gives 15 in both
    // fields, and the other order would leave 1.5 in the copy.
    Velocidade_Limite = Velocidade_Limite / 10.f;

    limitadorAltitude.reset(world().find("limitadorAltitude"));
    // Read once: moving the marker during the flight does not move the ceiling.
    Altitude_Limite = limitadorAltitude->transform().position().y;

    aeroportoDestino.reset(world().findWithTag("aeroportoChegada"));
    valorSliderAeroporto =
        eng::distance(transform().position(), aeroportoDestino->transform().position());
    // Written here too: a scene's first frame can come before the first step, and the
    // shared value would still hold the last flight's distance (or 0) for whoever reads it.
    distanciaAeroportoChegada =
        aeroportoDestino->transform().position().z - transform().position().z;

    dragInicial = Aviao->drag();
    botao.reset(world().find("Gear"));
}

void Aviao2::onStep() {
    if (!Aviao) return;   // no body: nothing to fly
    // Uses tremDePouso from the previous step's mergeControls, so a gear change reaches the
    // Animator and the speed limit one step later.
    gearAndSpeedLimit();
    keepInVerticalPlane();
    // Must run before mergeControls, which reads pullUp, pullDown and the button flags written
    // here.
    sensorsAndAutopilot();   // ends with the landing approach
    brakeAfterSuccess();
    // Runs before propellers and engineForces, so both see the cut-off or the restored power in
    // the same step.
    fuel();
    propellers();
    mergeControls();
    engineForces();
    float dt = world().fixedDeltaTime();
    eng::Vec3 v = Aviao->velocity();
    eng::Vec3 lv = transform().inverseTransformDirection(v);
    if (pousar) {
        landingMode(v, lv, dt);
    } else {
        // The nose follows faster at higher speed: 50 units/s with a 0.02 s step gives 50 * 0.02 /
        // 5 = 0.2, a fifth of the way per step.
        suavidade = lv.z * dt / 5.f;
        anguloDeAtaque = eng::lookRotation(v);
    }
    ceiling(dt);
    pitch();
    // The autopilot of the next step reads this signed z distance, which goes negative once the
    // airport is behind.
    distanciaAeroportoChegada =
        aeroportoDestino->transform().position().z - transform().position().z;
}

void Aviao2::gearAndSpeedLimit() {
    if (!TremDePousoRetratil) {
        botao->setActive(false);
        return;
    }
    botao->setActive(true);
    if (tremDePouso) {
        animLandingGear->setInteger(kEstado, 2);
        // One unit above take-off speed, because engineForces gives lift only above
        // velocidade_decolagem: with the default 10 the throttle pushes up to 11, enough to get
        // lift.
        Velocidade_Limite = velocidade_decolagem + 1;
    } else {
        Velocidade_Limite = velocidade_limite_inicial;
        animLandingGear->setInteger(kEstado, 1);
    }
}

void Aviao2::keepInVerticalPlane() {
    eng::Vec3 e = transform().localEulerAngles();
    if (e.y == 0 && e.z == 0) return;
    // Collisions may yaw or roll the aircraft: keep only the pitch and x = 0.
    eng::Quat q = transform().rotation();
    // Dropping y and z and normalizing leaves a pure turn about x. A level aircraft yawed by 90
    // degrees, (0, 0.707, 0, 0.707), becomes (0, 0, 0, 1) and points along the course again.
    transform().setRotation(eng::normalize(eng::Quat{q.x, 0, 0, q.w}));
    eng::Vec3 p = transform().position();
    transform().setPosition({0, p.y, p.z});
}

void Aviao2::fuel() {
    if (!CombustívelLimitado) {
        pontuacao_static::combustivel = 100;
        return;
    }
    // Less than one unit counts as empty: 0.6 becomes 0 and the thrust product drops to 1 * 100,
    // against 200 * 100 by default. The other branch restores the power every step, so added fuel
    // takes effect without a further call.
    if (pontuacao_static::combustivel < 1) {
        pontuacao_static::combustivel = 0;
        multiplicador = 100;
        propulsao = 1;
        propulsaoExtra = 0;
        Colidiu::semCombustivel = true;
    } else {
        multiplicador = multiplicador_inicial;
        propulsao = propulsao_inicial;
        propulsaoExtra = propulsaoExtra_inicial;
        Colidiu::semCombustivel = false;
    }
}

void Aviao2::propellers() {
    float vz = Aviao->velocity().z;
    for (const auto& h : Helice) {
        eng::Transform* t = h.get();
        if (!t) continue;
        if (Colidiu::semCombustivel) {
            // Windmilling.
            if (vz > 1) t->rotate(eng::Vec3::up(), vz / 10.f);
        } else {
            // With the default 10, the blades turn 30 degrees per step at 20 units/s and still 10
            // when the aircraft stands.
            t->rotate(eng::Vec3::up(), vz + float(RotaçãoHélice));
        }
    }
}

void Aviao2::engineForces() {
    eng::RigidBody& body = *Aviao;
    eng::Vec3 v = body.velocity();
    eng::Vec3 lv = transform().inverseTransformDirection(v);
    // Each factor is converted before the product, so large settings cannot overflow an int.
    const float thrust = float(propulsao) * float(multiplicador);

    // At the limit the throttle only stops pushing; it does not slow an aircraft that is already
    // faster.
    if (Acelerar && !AirBrake && v.z < Velocidade_Limite) {
        if (v.y > 2 * Velocidade_Limite)
            body.addForce(eng::Vec3::forward() * thrust * lv.z);   // steep climb: along world z
        else
            body.addRelativeForce(eng::Vec3::forward() * thrust);
    }

    // The boost thrust doubles as a speed margin: a limit of 15 and a boost of 50 keep it pushing
    // up to 65.
    if (AceleracaoExtra && v.z < Velocidade_Limite + float(propulsaoExtra)) {
        eng::Vec3 f = eng::Vec3::forward() * float(propulsao + propulsaoExtra) * float(multiplicador);
        if (tremDePouso && TremDePousoRetratil) f = f / 10.f;
        body.addRelativeForce(f);
    }

    // Lift starts from the set-up value in every step, so anything written to
    // multiplicador_Vertical in between has no effect on it.
    multiplicador_Vertical = multiplicador_Vertical_inicial;

    // Lift grows with forward speed and needs the throttle: with the defaults, 20 units/s gives
    // 200 * 20 * 1 = 4000, and letting go gives none.
    if (Acelerar && !AirBrake && v.z > velocidade_decolagem)
        body.addRelativeForce(eng::Vec3::up() * Velocidade_Vertical * (lv.z * multiplicador_Vertical));

    if (AirBrake && !Acelerar && Colidiu::pousou)
        body.addRelativeForce(eng::Vec3::back() * thrust);

    // With throttle and air brake both on, no branch here but the boost applies; in the air
    // landingMode supplies the forces instead.
    if (AirBrake && !Acelerar && !Colidiu::pousou) {
        if (v.z > velocidade_decolagem) {
            body.addRelativeForce(eng::Vec3::back() * (float(forcaFreio) * float(multiplicador)));
            body.addRelativeForce(eng::Vec3::down() * thrust);
        } else {
            // Too slow to brake: the air brake pushes on instead.
            body.addRelativeForce(eng::Vec3::forward() * thrust);
        }
    }
}

void Aviao2::ceiling(float dt) {
    float y = transform().position().y;
    // The drag replaces the authored one only while climbing above the ceiling, and grows with the
    // excess: 10 units over with a 0.02 s step gives 0.1. A descending aircraft gets its normal
    // drag back at once.
    if (y >= Altitude_Limite && Aviao->velocity().y > 0)
        Aviao->setDrag(std::max(0.f, (y - Altitude_Limite) * dt * 0.5f));
    else
        Aviao->setDrag(dragInicial);
}

void Aviao2::pitch() {
    eng::Vec3 cur = transform().eulerAngles();
    // Only the pitch of the target is used; yaw and roll stay as they are. The clamp below keeps
    // the nose still when flying backwards, where suavidade is negative, and stops it at the
    // target at very high speed.
    eng::Quat target = eng::fromEuler(eng::toEuler(anguloDeAtaque).x, cur.y, cur.z);
    transform().setRotation(eng::slerp(transform().rotation(), target, eng::clamp01(suavidade)));
}
