// The class-wide values through which the game's scripts share the state of a run.
//
// How a script reaches them: each owner class X (Aviao2, Acelerar_Freiar, pontuacao...)
// has a struct X_static here whose static members name X's class-wide values. The
// script class inherits it, so its code (and every other script's) reads and writes
// them as X::value:
//
//     class Aviao2 : public eng::Component, public Aviao2_static { ... };
//     Aviao2::jogoIniciado = true;          // anywhere, also in other scripts
//     if (Colidiu::colidiu) ...
//
// The values exist whether or not their script is written or present in a scene.
// Colidiu has nothing but class-wide values, so it is a complete script here.
//
// The values themselves live in one record, game_state::values, with their program-start
// values as initializers; the static members are references into it. That keeps each
// initial value in one place and lets resetSharedState() restore them all (tests).
// Everything runs on the script thread: nothing is locked.
//
// sharedValues() lists every value by its "Class.value" key for tools (flight-sim's dump
// and its `set` verb).
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ads.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/ref.h"

namespace game_state {

using Text = std::optional<std::string>;   // a text that may be absent

struct Values {
    struct {
        bool acelerar = false;
        bool propulsaoExtra = false;
        bool reversor = false;
        bool parafuso = false;
        bool tremdePouso = true;   // the gear starts selected down
        bool pilotoAutomatico = false;
    } Acelerar_Freiar;
    struct {
        bool jogoIniciado = false;
        eng::Ref<eng::RigidBody> Aviao;
        bool Acelerar = false;
        bool AceleracaoExtra = false;
        bool AirBrake = false;
        bool parafuso = false;
        bool pousar = false;
        float distanciaAeroportoChegada = 0;
        float valorSliderAeroporto = 0;
    } Aviao2;
    struct {
        bool colidiu = false;
        bool pousou = false;
        bool decolando = false;
        bool vitoria = false;
        bool naoPousou = false;
        bool semCombustivel = false;
    } Colidiu;
    struct {
        float contagemTempo = 0;
        int moedas = 0;
        int moedasTotal = 0;
        int medalha = 0;
        int medalhaTotal = 0;
        float combustivel = 0;
        float consumo = 0;
        float consumoInicial = 0;
    } pontuacao;
    struct {
        Text cenaEscolhida;
    } MenuPrincipal;
    struct {
        bool reset = false;
        bool pausar = false;
    } MenuNoJogo;
    struct {
        int aviaoID = 0;
    } SelecionarAvião;
    struct {
        int aviaoID = 0;
    } SelecionarAvião1;
    struct {
        bool aviaoComprado = false;
    } ComprarAviao;
    struct {
        eng::Ref<eng::Object> AviaoAtual;
    } ColocarAvião;
    struct {
        eng::Ref<eng::RigidBody> Aviao;
    } AviaoMenu;
    struct {
        int i = 0;
    } SnapSlider;
    struct {
        bool silencio = false;
        float MusicaVolume = 0;
        float SFXVolume = 0;
    } AjusteSom;
    struct {
        Text vocePerdeu;
        Text voceNaoPousou;
        Text ParabensVoceConseguiu;
        Text semCombustivel2;
    } Idioma;
    struct {
        int intervalInterstitial = 0;
        bool ganharMoedas = false;
        bool recompensaDobro = false;
        std::shared_ptr<eng::InterstitialAd> interstitial;
        std::shared_ptr<eng::RewardedVideoService> video;
    } AdMob;
    struct {
        std::array<bool, 6> etapa{};   // a new array, all false
    } TutorialTrigger;
    struct {
        bool pilotoAutomatico = false;
        bool combustivelInfinito = false;
        bool imortal = false;
    } Cheats;
    struct {
        bool VoandoBaixo = false;
        eng::RaycastHit hit;
    } raycast;
};

inline Values values;

}  // namespace game_state

#define FG_SHARED(Owner, name) static inline auto& name = game_state::values.Owner.name

// Flight controls: the on-screen buttons.
struct Acelerar_Freiar_static {
    FG_SHARED(Acelerar_Freiar, acelerar);           // throttle button held
    FG_SHARED(Acelerar_Freiar, propulsaoExtra);     // boost button held
    FG_SHARED(Acelerar_Freiar, reversor);           // reverse / air-brake button held
    FG_SHARED(Acelerar_Freiar, parafuso);           // spin-manoeuvre button held
    FG_SHARED(Acelerar_Freiar, tremdePouso);        // landing gear selected down
    FG_SHARED(Acelerar_Freiar, pilotoAutomatico);   // autopilot engaged
};

// Flight state of the aircraft, rewritten every physics step while it flies.
struct Aviao2_static {
    FG_SHARED(Aviao2, jogoIniciado);                // throttle or boost engaged at least once
    FG_SHARED(Aviao2, Aviao);                       // the player's aircraft's body
    FG_SHARED(Aviao2, Acelerar);
    FG_SHARED(Aviao2, AceleracaoExtra);
    FG_SHARED(Aviao2, AirBrake);
    FG_SHARED(Aviao2, parafuso);
    FG_SHARED(Aviao2, pousar);
    FG_SHARED(Aviao2, distanciaAeroportoChegada);   // along z; negative once passed
    FG_SHARED(Aviao2, valorSliderAeroporto);        // straight distance at set-up
};

// Outcome of the flight. The class has no other content.
class Colidiu : public eng::Component {
public:
    FG_SHARED(Colidiu, colidiu);          // crashed
    FG_SHARED(Colidiu, pousou);           // on the ground
    FG_SHARED(Colidiu, decolando);        // never raised
    FG_SHARED(Colidiu, vitoria);          // destination checkpoint reached
    FG_SHARED(Colidiu, naoPousou);        // overflew the destination by more than 30 units
    FG_SHARED(Colidiu, semCombustivel);   // tank empty
};

// Score and fuel of the flight.
struct pontuacao_static {
    FG_SHARED(pontuacao, contagemTempo);    // flight time, seconds
    FG_SHARED(pontuacao, moedas);           // coins of this flight
    FG_SHARED(pontuacao, moedasTotal);      // copy of the stored coin balance
    FG_SHARED(pontuacao, medalha);          // medals of this flight
    FG_SHARED(pontuacao, medalhaTotal);     // copy of the stored medal count
    FG_SHARED(pontuacao, combustivel);      // fuel, full at 100
    FG_SHARED(pontuacao, consumo);          // fuel burnt per physics step
    FG_SHARED(pontuacao, consumoInicial);   // the same without boost
};

struct MenuPrincipal_static {
    FG_SHARED(MenuPrincipal, cenaEscolhida);   // scene chosen to fly; absent at start
};

struct MenuNoJogo_static {
    FG_SHARED(MenuNoJogo, reset);
    FG_SHARED(MenuNoJogo, pausar);
};

struct SelecionarAvião_static {
    FG_SHARED(SelecionarAvião, aviaoID);   // numbered selector, 1 to 4
};

struct SelecionarAvião1_static {
    FG_SHARED(SelecionarAvião1, aviaoID);   // shop selector, index from 0
};

struct ComprarAviao_static {
    FG_SHARED(ComprarAviao, aviaoComprado);
};

struct ColocarAvião_static {
    FG_SHARED(ColocarAvião, AviaoAtual);
};

struct AviaoMenu_static {
    FG_SHARED(AviaoMenu, Aviao);
};

struct SnapSlider_static {
    FG_SHARED(SnapSlider, i);
};

struct AjusteSom_static {
    FG_SHARED(AjusteSom, silencio);
    FG_SHARED(AjusteSom, MusicaVolume);
    FG_SHARED(AjusteSom, SFXVolume);
};

// Outcome messages in the chosen language.
struct Idioma_static {
    FG_SHARED(Idioma, vocePerdeu);
    FG_SHARED(Idioma, voceNaoPousou);
    FG_SHARED(Idioma, ParabensVoceConseguiu);
    FG_SHARED(Idioma, semCombustivel2);
};

struct AdMob_static {
    FG_SHARED(AdMob, intervalInterstitial);   // end-of-flight actions since the last interstitial
    FG_SHARED(AdMob, ganharMoedas);           // next reward grants 100 coins
    FG_SHARED(AdMob, recompensaDobro);        // next reward doubles the flight's coins
    FG_SHARED(AdMob, interstitial);           // the interstitial most recently requested
    FG_SHARED(AdMob, video);                  // the shared rewarded-video service
};

struct TutorialTrigger_static {
    FG_SHARED(TutorialTrigger, etapa);   // the active tutorial step; at most one is true
};

struct Cheats_static {
    FG_SHARED(Cheats, pilotoAutomatico);
    FG_SHARED(Cheats, combustivelInfinito);
    FG_SHARED(Cheats, imortal);
};

struct raycast_static {
    FG_SHARED(raycast, VoandoBaixo);
    FG_SHARED(raycast, hit);   // scratch result of the downward ray
};

#undef FG_SHARED

// Restores every value to its program-start value (tests; the game never calls it).
void resetSharedState();

// --- reflection, for tools ---
enum class SharedKind {
    Bool, Int, Float, Text,   // settable by tools
    BodyRef, ObjectRef,       // dump as the object's name or null
    RaycastHit,               // {distance, point, collider} or null
    BoolArray,                // std::array<bool, 6>
    Interstitial, RewardedVideo,
};

struct SharedValue {
    std::string key;   // "Class.value", e.g. "Colidiu.colidiu"
    SharedKind kind;
    void* address;     // bool*, int*, float*, Text*, Ref<RigidBody>*, Ref<Object>*, ...
    bool settable() const { return kind <= SharedKind::Text; }
};

// Every value in a fixed order (the order of the tables that define them).
const std::vector<SharedValue>& sharedValues();
void forEachSharedValue(const std::function<void(const SharedValue&)>& visit);
const SharedValue* findSharedValue(std::string_view key);
