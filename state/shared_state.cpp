/*
 * Builds the reflection table over the shared record and answers lookups in it by key. The first
 * call of sharedValues() builds the table, and later calls walk that same one. Its entries hold
 * addresses into game_state::values, not copies, so a tool or widget reads and writes the same
 * storage as the scripts. Loading the program also hands the flag lookup to the engine.
 */
#include "state/shared_state.h"

#include "engine/registry.h"
#include "engine/ui.h"

FG_SCRIPT(Colidiu) {}

// Assigns into the existing record instead of replacing it, so the X_static references and the
// table's addresses stay valid.
void resetSharedState() { game_state::values = game_state::Values{}; }

namespace {

using K = SharedKind;

// The overload chosen by the variable's type sets the kind, so kind and void* cannot disagree.
// Parameters are non-const references, so a type without its own overload does not compile.
SharedValue entry(const char* key, bool& v) { return {key, K::Bool, &v}; }
SharedValue entry(const char* key, int& v) { return {key, K::Int, &v}; }
SharedValue entry(const char* key, float& v) { return {key, K::Float, &v}; }
SharedValue entry(const char* key, game_state::Text& v) { return {key, K::Text, &v}; }
SharedValue entry(const char* key, eng::Ref<eng::RigidBody>& v) { return {key, K::BodyRef, &v}; }
SharedValue entry(const char* key, eng::Ref<eng::Object>& v) { return {key, K::ObjectRef, &v}; }
SharedValue entry(const char* key, eng::RaycastHit& v) { return {key, K::RaycastHit, &v}; }
SharedValue entry(const char* key, std::array<bool, 6>& v) { return {key, K::BoolArray, &v}; }
SharedValue entry(const char* key, std::shared_ptr<eng::InterstitialAd>& v) { return {key, K::Interstitial, &v}; }
SharedValue entry(const char* key, std::shared_ptr<eng::RewardedVideoService>& v) { return {key, K::RewardedVideo, &v}; }

std::vector<SharedValue> makeTable() {
    auto& v = game_state::values;
// E(Colidiu, colidiu) becomes entry("Colidiu.colidiu", v.Colidiu.colidiu). A value added to the
// record needs its own line below, or tools cannot find it.
#define E(Owner, name) entry(#Owner "." #name, v.Owner.name)
    return {
        E(Acelerar_Freiar, acelerar), E(Acelerar_Freiar, propulsaoExtra),
        E(Acelerar_Freiar, reversor), E(Acelerar_Freiar, parafuso),
        E(Acelerar_Freiar, tremdePouso), E(Acelerar_Freiar, pilotoAutomatico),

        E(Aviao2, jogoIniciado), E(Aviao2, Aviao), E(Aviao2, Acelerar),
        E(Aviao2, AceleracaoExtra), E(Aviao2, AirBrake), E(Aviao2, parafuso),
        E(Aviao2, pousar), E(Aviao2, distanciaAeroportoChegada),
        E(Aviao2, valorSliderAeroporto),

        E(Colidiu, colidiu), E(Colidiu, pousou), E(Colidiu, decolando),
        E(Colidiu, vitoria), E(Colidiu, naoPousou), E(Colidiu, semCombustivel),

        E(pontuacao, contagemTempo), E(pontuacao, moedas), E(pontuacao, moedasTotal),
        E(pontuacao, medalha), E(pontuacao, medalhaTotal), E(pontuacao, combustivel),
        E(pontuacao, consumo), E(pontuacao, consumoInicial),

        E(MenuPrincipal, cenaEscolhida),
        E(MenuNoJogo, reset), E(MenuNoJogo, pausar),
        E(SelecionarAvião, aviaoID), E(SelecionarAvião1, aviaoID),
        E(ComprarAviao, aviaoComprado),
        E(ColocarAvião, AviaoAtual),
        E(AviaoMenu, Aviao),
        E(SnapSlider, i),

        E(AjusteSom, silencio), E(AjusteSom, MusicaVolume), E(AjusteSom, SFXVolume),
        E(Idioma, vocePerdeu), E(Idioma, voceNaoPousou), E(Idioma, ParabensVoceConseguiu),
        E(Idioma, semCombustivel2),
        E(AdMob, intervalInterstitial), E(AdMob, ganharMoedas), E(AdMob, recompensaDobro),
        E(AdMob, interstitial), E(AdMob, video),
        E(TutorialTrigger, etapa),
        E(Cheats, pilotoAutomatico), E(Cheats, combustivelInfinito), E(Cheats, imortal),
        E(raycast, VoandoBaixo), E(raycast, hit),
    };
#undef E
}

}  // namespace

const std::vector<SharedValue>& sharedValues() {
    // Const and never rebuilt, so pointers returned by findSharedValue stay good after the call.
    static const std::vector<SharedValue> table = makeTable();
    return table;
}

void forEachSharedValue(const std::function<void(const SharedValue&)>& visit) {
    for (const SharedValue& v : sharedValues()) visit(v);
}

const SharedValue* findSharedValue(std::string_view key) {
    for (const SharedValue& v : sharedValues())
        if (v.key == key) return &v;
    return nullptr;
}

namespace {

// Widgets that show a flag (a toggle button lit while it is on) find it in this table.
eng::SharedFlagLookup lookUpFlag(std::string_view key) {
    const SharedValue* v = findSharedValue(key);
    if (!v) return {};
    // A known key of another kind, such as pontuacao.moedas, gives true with a null pointer, which
    // keeps it distinct from an unknown key.
    return {true, v->kind == SharedKind::Bool ? static_cast<const bool*>(v->address) : nullptr};
}

// The comma expression exists only to run the call during static initialization. It stores a
// function pointer and leaves the table unbuilt until the first lookup.
[[maybe_unused]] const bool kFlagFinderInstalled = (eng::setSharedFlagFinder(&lookUpFlag), true);

}  // namespace
