// Every flight scene's on-screen controls, through the real world and its UI: the screen
// is a template copy bound to the scene's own objects by overrides (a template reaches
// only its own objects), so a level whose copy misses a binding would show a dead button.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/physics_system.h"
#include "engine/core/scene_desc.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/store.h"
#include "engine/audio.h"
#include "engine/transform.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "state/shared_state.h"
#include "support/content_services.h"

namespace {


class LevelControls : public ::testing::TestWithParam<const char*> {
protected:
    LevelControls() {
        eng::debugLog().setEcho(nullptr);
        resetSharedState();
        world = std::make_unique<eng::World>(testsupport::contentServices());
    }
    ~LevelControls() override {
        world.reset();
        resetSharedState();
    }
    eng::Object& object(const std::string& path) {
        eng::Object* o = world->find(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    // The object at `path` below `from`, hidden or not (find sees active objects only).
    static eng::Object& below(eng::Object& from, const std::string& path) {
        eng::Object* at = &from;
        size_t start = 0;
        while (start < path.size()) {
            size_t end = path.find('/', start);
            if (end == std::string::npos) end = path.size();
            const std::string name = path.substr(start, end - start);
            eng::Object* next = nullptr;
            for (eng::Transform* c : at->transform().children())
                if (c->object().name() == name) {
                    next = &c->object();
                    break;
                }
            if (!next) throw std::runtime_error("no object " + path + " below " + from.name());
            at = next;
            start = end + 1;
        }
        return *at;
    }
    void frame() { world->frame(1.0 / 60); }

    std::unique_ptr<eng::World> world;
};

TEST_P(LevelControls, EveryControlDoesItsJob) {
    ASSERT_TRUE(world->loadSceneNow(GetParam()));
    frame();
    eng::UiSystem& ui = world->ui();

    // Held controls: the flag is up exactly while the finger is down.
    struct Held {
        const char* button;
        bool& flag;
    };
    const Held held[] = {
        {"HUD/BotaoAcelerar", Acelerar_Freiar_static::acelerar},
        {"HUD/BotaoPropulsaoExtra", Acelerar_Freiar_static::propulsaoExtra},
        {"HUD/BotaoReversor", Acelerar_Freiar_static::reversor},
        {"HUD/BotaoParafuso", Acelerar_Freiar_static::parafuso},
    };
    for (const Held& h : held) {
        SCOPED_TRACE(h.button);
        ASSERT_TRUE(ui.press(object(h.button)));
        EXPECT_TRUE(h.flag);
        ASSERT_TRUE(ui.release(object(h.button)));
        EXPECT_FALSE(h.flag);
    }

    // Switches.
    const bool gear = Acelerar_Freiar_static::tremdePouso;
    ASSERT_TRUE(ui.click(object("HUD/Gear")));
    EXPECT_NE(Acelerar_Freiar_static::tremdePouso, gear);
    ASSERT_TRUE(ui.click(object("HUD/BotaoPilotoAutomatico")));
    EXPECT_TRUE(Acelerar_Freiar_static::pilotoAutomatico);

    // The pause menu: the volumes, the languages and the way back.
    eng::Object& menu = below(object("HUD"), "Ajustes");
    EXPECT_FALSE(menu.activeSelf());
    ASSERT_TRUE(ui.click(object("HUD/BotaoAjustes")));
    EXPECT_TRUE(MenuNoJogo_static::pausar);
    EXPECT_TRUE(menu.activeSelf());
    frame();
    ASSERT_TRUE(ui.slide(object("HUD/Ajustes/Efeitos"), 0.3f));
    EXPECT_FLOAT_EQ(AjusteSom_static::SFXVolume, 0.3f);
    ASSERT_TRUE(ui.slide(object("HUD/Ajustes/Musica"), 0.2f));
    EXPECT_FLOAT_EQ(world->store().getFloat("MusicaVolume"), 0.2f);
    EXPECT_FLOAT_EQ(object("SoundTrack").get<eng::AudioSource>()->volume(), 0.2f);
    const struct {
        const char* flag;
        const char* picture;
    } languages[] = {{"Ingles", "flagUS"}, {"Espanhol", "flagES"}, {"Frances", "flagFR"}, {"Portugues", "flagBR"}};
    for (const auto& l : languages) {
        SCOPED_TRACE(l.flag);
        ASSERT_TRUE(ui.click(object(std::string("HUD/Ajustes/Idioma/") + l.flag)));
        EXPECT_EQ(object("HUD/Ajustes/Idioma/Bandeira").get<eng::Image>()->picture, l.picture);
    }
    ASSERT_TRUE(ui.click(object("HUD/Ajustes/Continuar")));
    EXPECT_FALSE(MenuNoJogo_static::pausar);
    EXPECT_FALSE(menu.activeSelf());

    // The result box shows only once the flight is over; its buttons name the in-game
    // menu's and the ads' operations.
    const struct {
        const char* button;
        const char* first;
        const char* second;
    } next[] = {
        {"Menu", "MenuNoJogo.Menu", "AdMob.ShowInterstitial"},
        {"Reiniciar", "MenuNoJogo.restartGame", "AdMob.ShowInterstitial"},
        {"Proximo", "MenuNoJogo.ProximoCenario", "AdMob.ShowInterstitial"},
        {"GanheDobro", "MenuNoJogo.RecompensaDobro", "AdMob.ShowVideo"},
    };
    for (const auto& n : next) {
        SCOPED_TRACE(n.button);
        const eng::Bindings& b = below(object("HUD"), std::string("CaixaTexto/Botoes/") + n.button).get<eng::Button>()->onClick;
        ASSERT_EQ(b.size(), 2u);
        ASSERT_TRUE(b[0].target && b[1].target);
        EXPECT_EQ(b[0].target->name() + "/" + b[0].className + "." + b[0].operation,
                  std::string("MenuNoJogo/") + n.first);
        EXPECT_EQ(b[1].target->name() + "/" + b[1].className + "." + b[1].operation, std::string("AdMob/") + n.second);
    }
}

INSTANTIATE_TEST_SUITE_P(FlightScenes, LevelControls,
                         ::testing::Values("Tutorial", "Level_01", "Level_02", "Level_03", "Level_04", "Level_05",
                                           "Level_06", "Level_07", "Level_08"));

}  // namespace
