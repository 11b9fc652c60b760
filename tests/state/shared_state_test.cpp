// The class-wide values: every name, type and program-start value, and the reset that
// tests rely on to start each case from a fresh program.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/registry.h"
#include "engine/world.h"
#include "state/shared_state.h"

namespace {

using K = SharedKind;

// How a value reads, in one short form per kind.
std::string show(const SharedValue& v) {
    // Each address is untyped, so the kind alone decides the cast: a table entry whose kind did
    // not match its variable would be read as the wrong type here.
    switch (v.kind) {
        case K::Bool: return *static_cast<bool*>(v.address) ? "true" : "false";
        case K::Int: return std::to_string(*static_cast<int*>(v.address));
        // std::to_string prints a float with six decimals, so 0 reads "0.000000" and 2.5 reads
        // "2.500000". The initial texts in kProgramStart are spelled to match.
        case K::Float: return std::to_string(*static_cast<float*>(v.address));
        case K::Text: {
            auto& t = *static_cast<game_state::Text*>(v.address);
            // The quotes keep a present but empty text, which reads as two quote marks, apart from
            // one that was never set, which reads absent.
            return t ? "\"" + *t + "\"" : "absent";
        }
        case K::BodyRef:
            // Tells whether the reference points anywhere, not which body it points to.
            return static_cast<eng::Ref<eng::RigidBody>*>(v.address)->unchecked() ? "set" : "none";
        case K::ObjectRef:
            return static_cast<eng::Ref<eng::Object>*>(v.address)->unchecked() ? "set" : "none";
        case K::RaycastHit: {
            auto& h = *static_cast<eng::RaycastHit*>(v.address);
            // Empty needs all three at once: zero distance, no collider and a point at the origin.
            // A distance of 3 is therefore enough to read as "hit", which is what disturbAll
            // relies on.
            bool empty = h.distance == 0 && !h.collider.unchecked() && h.point == eng::Vec3{};
            return empty ? "empty" : "hit";
        }
        case K::BoolArray: {
            std::string s;
            // One letter per flag with index 0 first, so setting just etapa[5] gives "fffffT".
            for (bool b : *static_cast<std::array<bool, 6>*>(v.address)) s += b ? 'T' : 'f';
            return s;
        }
        case K::Interstitial:
            return *static_cast<std::shared_ptr<eng::InterstitialAd>*>(v.address) ? "set" : "none";
        case K::RewardedVideo:
            return *static_cast<std::shared_ptr<eng::RewardedVideoService>*>(v.address) ? "set" : "none";
    }
    // Reached only for a kind without a case above. No expected text is "?", so such a value fails
    // its comparison.
    return "?";
}

// One row of the expected table. The initial text is compared with what show() returns for the
// value, so both must use the same spelling.
struct Expected {
    const char* key;
    K kind;
    const char* initial;
};

// The game's shared state at program start.
const Expected kProgramStart[] = {
    {"Acelerar_Freiar.acelerar", K::Bool, "false"},
    {"Acelerar_Freiar.propulsaoExtra", K::Bool, "false"},
    {"Acelerar_Freiar.reversor", K::Bool, "false"},
    {"Acelerar_Freiar.parafuso", K::Bool, "false"},
    {"Acelerar_Freiar.tremdePouso", K::Bool, "true"},
    {"Acelerar_Freiar.pilotoAutomatico", K::Bool, "false"},
    {"Aviao2.jogoIniciado", K::Bool, "false"},
    {"Aviao2.Aviao", K::BodyRef, "none"},
    {"Aviao2.Acelerar", K::Bool, "false"},
    {"Aviao2.AceleracaoExtra", K::Bool, "false"},
    {"Aviao2.AirBrake", K::Bool, "false"},
    {"Aviao2.parafuso", K::Bool, "false"},
    {"Aviao2.pousar", K::Bool, "false"},
    {"Aviao2.distanciaAeroportoChegada", K::Float, "0.000000"},
    {"Aviao2.valorSliderAeroporto", K::Float, "0.000000"},
    {"Colidiu.colidiu", K::Bool, "false"},
    {"Colidiu.pousou", K::Bool, "false"},
    {"Colidiu.decolando", K::Bool, "false"},
    {"Colidiu.vitoria", K::Bool, "false"},
    {"Colidiu.naoPousou", K::Bool, "false"},
    {"Colidiu.semCombustivel", K::Bool, "false"},
    {"pontuacao.contagemTempo", K::Float, "0.000000"},
    {"pontuacao.moedas", K::Int, "0"},
    {"pontuacao.moedasTotal", K::Int, "0"},
    {"pontuacao.medalha", K::Int, "0"},
    {"pontuacao.medalhaTotal", K::Int, "0"},
    {"pontuacao.combustivel", K::Float, "0.000000"},
    {"pontuacao.consumo", K::Float, "0.000000"},
    {"pontuacao.consumoInicial", K::Float, "0.000000"},
    {"MenuPrincipal.cenaEscolhida", K::Text, "absent"},
    {"MenuNoJogo.reset", K::Bool, "false"},
    {"MenuNoJogo.pausar", K::Bool, "false"},
    {"SelecionarAvião.aviaoID", K::Int, "0"},
    {"SelecionarAvião1.aviaoID", K::Int, "0"},
    {"ComprarAviao.aviaoComprado", K::Bool, "false"},
    {"ColocarAvião.AviaoAtual", K::ObjectRef, "none"},
    {"AviaoMenu.Aviao", K::BodyRef, "none"},
    {"SnapSlider.i", K::Int, "0"},
    {"AjusteSom.silencio", K::Bool, "false"},
    {"AjusteSom.MusicaVolume", K::Float, "0.000000"},
    {"AjusteSom.SFXVolume", K::Float, "0.000000"},
    {"Idioma.vocePerdeu", K::Text, "absent"},
    {"Idioma.voceNaoPousou", K::Text, "absent"},
    {"Idioma.ParabensVoceConseguiu", K::Text, "absent"},
    {"Idioma.semCombustivel2", K::Text, "absent"},
    {"AdMob.intervalInterstitial", K::Int, "0"},
    {"AdMob.ganharMoedas", K::Bool, "false"},
    {"AdMob.recompensaDobro", K::Bool, "false"},
    {"AdMob.interstitial", K::Interstitial, "none"},
    {"AdMob.video", K::RewardedVideo, "none"},
    {"TutorialTrigger.etapa", K::BoolArray, "ffffff"},
    {"Cheats.pilotoAutomatico", K::Bool, "false"},
    {"Cheats.combustivelInfinito", K::Bool, "false"},
    {"Cheats.imortal", K::Bool, "false"},
    {"raycast.VoandoBaixo", K::Bool, "false"},
    {"raycast.hit", K::RaycastHit, "empty"},
};

// Looks up each expected key and compares kind and text. It must return void because ASSERT_NE
// leaves by a plain return, and that ends this walk but not the calling test.
void expectProgramStart() {
    for (const Expected& e : kProgramStart) {
        const SharedValue* v = findSharedValue(e.key);
        // Fatal, because the next lines dereference v.
        ASSERT_NE(v, nullptr) << e.key;
        // Not fatal: after a wrong kind the walk goes on, and show() follows the kind in the
        // table, not the expected one.
        EXPECT_EQ(v->kind, e.kind) << e.key;
        EXPECT_EQ(show(*v), e.initial) << e.key;
    }
}

// Changes every value away from its program-start value.
void disturbAll(eng::World& world, eng::AdsService& ads) {
    // A live target for the object references. It belongs to the world, so the references set
    // below should be reset before the caller's world goes away.
    eng::Object& o = world.createObject("Avião");
    for (const SharedValue& v : sharedValues()) {
        switch (v.kind) {
            // Flipped, not set to true, because Acelerar_Freiar.tremdePouso starts as true and
            // would otherwise stay at its initial value.
            case K::Bool: *static_cast<bool*>(v.address) ^= true; break;
            case K::Int: *static_cast<int*>(v.address) = 7; break;
            case K::Float: *static_cast<float*>(v.address) = 2.5f; break;
            case K::Text: *static_cast<game_state::Text*>(v.address) = "Level_03"; break;
            // These stay "none", which is why the check after disturbAll skips the BodyRef kind.
            case K::BodyRef: break;   // no bodies without physics; reset like the rest
            // Despite its name, reset(&o) points the reference at o; it does not clear it.
            case K::ObjectRef: static_cast<eng::Ref<eng::Object>*>(v.address)->reset(&o); break;
            case K::RaycastHit: static_cast<eng::RaycastHit*>(v.address)->distance = 3; break;
            // One changed flag is enough: the array then reads "ffTfff" instead of "ffffff".
            case K::BoolArray: (*static_cast<std::array<bool, 6>*>(v.address))[2] = true; break;
            // The class-wide pointer shares ownership of the ad, so the ad stays alive after this
            // function returns, until the pointer is reset.
            case K::Interstitial:
                *static_cast<std::shared_ptr<eng::InterstitialAd>*>(v.address) = ads.createInterstitial("unit");
                break;
            case K::RewardedVideo:
                *static_cast<std::shared_ptr<eng::RewardedVideoService>*>(v.address) = ads.rewardedVideo();
                break;
        }
    }
}

// Compares in both directions: expectProgramStart finds expected entries that are absent or
// differ, and the rest finds entries nobody expected.
TEST(SharedState, EveryValueHasItsNameTypeAndProgramStartValue) {
    // The values live as long as the process, so an earlier test in the same run may have changed
    // them.
    resetSharedState();
    expectProgramStart();
    // Nothing beyond the list above.
    std::set<std::string> expected;
    for (const Expected& e : kProgramStart) expected.insert(e.key);
    // Names each key that is in the table but not in the list, which the bare count below could
    // not do.
    for (const SharedValue& v : sharedValues()) EXPECT_TRUE(expected.count(v.key)) << v.key;
    // Catches what the loop lets through: a key entered twice in the table passes the lookup both
    // times but makes the table longer than the set.
    EXPECT_EQ(sharedValues().size(), expected.size());
}

// Disturbs the values, proves that they moved, then resets and compares with the program start
// again.
TEST(SharedState, ResetRestoresProgramStartValues) {
    eng::World world{eng::WorldServices{}};
    resetSharedState();
    disturbAll(world, world.ads());
    // Without this check a value that disturbAll left alone would pass the final comparison even
    // if the reset forgot it.
    for (const Expected& e : kProgramStart) {
        if (e.kind != K::BodyRef) {
            EXPECT_NE(show(*findSharedValue(e.key)), e.initial) << e.key << " was not disturbed";
        }
    }
    // Done while the world still exists, since the references and ad pointers set above came from
    // it.
    resetSharedState();
    expectProgramStart();
}

// Writes through the C++ names and reads through the table, so a table entry that held a copy or
// pointed at a neighbouring variable would show the old value.
TEST(SharedState, ScriptNamesAndTheTableReachTheSameValues) {
    resetSharedState();
    Acelerar_Freiar_static::tremdePouso = false;
    Colidiu::vitoria = true;
    pontuacao_static::moedas = 12;
    // SelecionarAvião and SelecionarAvião1 both own an aviaoID; the 3 must turn up under the key
    // with the 1.
    SelecionarAvião1_static::aviaoID = 3;
    TutorialTrigger_static::etapa[5] = true;
    EXPECT_EQ(show(*findSharedValue("Acelerar_Freiar.tremdePouso")), "false");
    EXPECT_EQ(show(*findSharedValue("Colidiu.vitoria")), "true");
    EXPECT_EQ(show(*findSharedValue("pontuacao.moedas")), "12");
    EXPECT_EQ(show(*findSharedValue("SelecionarAvião1.aviaoID")), "3");
    EXPECT_EQ(show(*findSharedValue("TutorialTrigger.etapa")), "fffffT");
    // Same-named values of different owners are distinct.
    Aviao2_static::parafuso = true;
    // Still false from the reset at the top, so a true here could only come from the write to
    // Aviao2's parafuso.
    EXPECT_FALSE(Acelerar_Freiar_static::parafuso);
    resetSharedState();
}

// A class-wide reference can outlast both its object and the world. It must then read as null
// instead of handing out a dangling pointer.
TEST(SharedState, ValuesOutliveTheObjectsTheyReferTo) {
    resetSharedState();
    {
        eng::World world{eng::WorldServices{}};
        eng::Object& o = world.createObject("Avião");
        ColocarAvião_static::AviaoAtual = &o;
        EXPECT_EQ(ColocarAvião_static::AviaoAtual.get(), &o);
        world.destroy(&o);
        // The null check follows a whole frame after destroy(), so the test says nothing about
        // what get() returns between the two.
        world.frame(0.02);
        EXPECT_EQ(ColocarAvião_static::AviaoAtual.get(), nullptr);
    }
    // The world is already gone here, so clearing the reference must not need the object or its
    // world.
    resetSharedState();
}

// The registry knows Colidiu as a script class without fields: its flags, such as vitoria, are
// class-wide values reached through the shared table and not per-object fields.
TEST(SharedState, ColidiuIsAScriptClass) {
    const eng::ClassInfo* c = eng::findClass("Colidiu");
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->builtIn);
    EXPECT_TRUE(c->fields.empty());
}

}  // namespace
