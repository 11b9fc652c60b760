// Flies the player's aircraft: set-up before the first frame, then every physics step the
// forces, the pitch that follows the flight path, the fuel cut-off, the terrain sensors
// with the autopilot, the landing approach and the braking after a success.
//
// The flight stays in the vertical plane x = 0: the aircraft moves along z (the course)
// and y, and only pitches. Take-off, climb and descent come from forces, never from
// setting the velocity.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/ref.h"
#include "engine/transform.h"
#include "state/shared_state.h"

class Aviao2 : public eng::Component, public Aviao2_static {
public:
    bool TremDePousoRetratil = false;           // gear button shown; gear changes limit and boost
    eng::Ref<eng::Animator> animLandingGear;    // "estado": 2 gear down, 1 gear up
    bool tremDePouso = false;                   // gear down in the latest step
    eng::Ref<eng::Object> botao;                // the "Gear" button, found at set-up
    eng::Ref<eng::Component> scriptWheel;       // never read
    std::optional<std::string> Airspeed;        // never read
    float distanciaPercorrida = 0;              // never read
private:
    float dragInicial = 0;                      // authored drag, used below the ceiling
public:
    bool pilotoAutomatico = false;              // never read (the button flag rules)
    float altitude = 0;                         // ground clearance the autopilot keeps
    float distColisao = 0;                      // look-ahead of the forward sensors, seconds
    float pousoDescida = 0;                     // sink-rate bound of the landing; -1 once close
    bool upColision = false;
    bool fwdUPColision = false;
    bool fwdDOWNColision = false;
    bool fwdCENTERColision = false;
    bool downColision = false;
    bool pullUp = false;                        // autopilot: throttle (climb)
    bool pullDown = false;                      // autopilot: air brake (descend)
    eng::Ref<eng::Object> sensorAP_up;
    eng::Ref<eng::Object> sensorAP_fwd_up;
    eng::Ref<eng::Object> sensorAP_fwd_center;
    eng::Ref<eng::Object> sensorAP_fwd_down;
    eng::Ref<eng::Object> sensorAP_down;
    eng::Ref<eng::Object> sensorAP_altitude;    // its ray points straight down in world axes
    std::vector<eng::Ref<eng::Transform>> Helice;
    int RotaçãoHélice = 10;                     // propeller degrees per step on top of v.z
    eng::Ref<eng::Transform> Center_Mass;
    int multiplicador = 100;                    // common factor of every engine and brake force
    int propulsao = 200;                        // thrust
    int propulsaoExtra = 50;                    // boost thrust, and its margin over the limit
    int forcaFreio = 0;                         // air brake and braking after success
    float suavidade = 0;                        // pitch-follow factor of the latest step
private:
    float suavidadeInicial = 0;                 // never read
public:
    float multiplicador_Vertical = 1;           // lift multiplier
    float multiplicador_Vertical_inicial = 0;
    float Velocidade_Vertical = 200;            // lift force factor
    float velocidade_decolagem = 10;            // take-off speed, units/s
    float Velocidade_Limite = 15;               // authored as ten times the limit
private:
    eng::Quat anguloDeAtaque{0, 0, 0, 0};       // target attitude whose pitch is followed
public:
    float pitchAnguloLimite = 0;                // never read
    float Altitude_Limite = 37;                 // the ceiling: height of "limitadorAltitude"
private:
    int multiplicador_inicial = 0;
    int propulsao_inicial = 0;
public:
    int propulsaoExtra_inicial = 0;
private:
    float Velocidade_Vertical_Inicial = 0;      // never read
    float velocidade_limite_inicial = 0;        // speed limit with the gear up
public:
    float anguloPouso = 0;                      // pitch held in landing mode (+ is nose down)
    float rot_x = 0;                            // never read
    float rot_y = 0;                            // never read
    float rot_z = 0;                            // never read
    bool CombustívelLimitado = false;           // fuel burns and can run out
    float combustivelTotal = 0;                 // fuel at the start, 100 = full
    float consumoCombustivel = 0;               // fuel per physics step x 100
    int intensidadeParafuso = 0;                // never read
    eng::Ref<eng::Object> limitadorAltitude;
    eng::Ref<eng::Object> aeroportoDestino;

    void onStart() override;
    const char* missingRequirement() const;
    void onStep() override;

private:
    friend struct Aviao2Access;   // tests read the private values

    // Sub-steps of the flight step, in the order onStep runs them.
    void gearAndSpeedLimit();
    void keepInVerticalPlane();
    void sensorsAndAutopilot();
    void landingApproach(eng::Vec3 v);
    void brakeAfterSuccess();
    void fuel();
    void propellers();
    void mergeControls();
    void engineForces();
    void landingMode(eng::Vec3 v, eng::Vec3 lv, float dt);
    void ceiling(float dt);
    void pitch();

    // Hit records of the step, handed from the sensors to the landing approach.
    eng::RaycastHit downHit_;      // D1: down ray, layers 0, 1, 3
    eng::RaycastHit downAllHit_;   // D2: down ray, default layers
    eng::RaycastHit heightHit_;    // H: height ray, world down
};
