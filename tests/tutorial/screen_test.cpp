// The tutorial's own screen parts in the landscape windows a player may have: the text box
// stays on the screen and clear of every control (the buttons it teaches above all) and of
// the route bar it points at; the blinking rims stay on the screen and clear of the other
// controls.
#include <string>
#include <utility>
#include <vector>

#include "tutorial_game.h"

namespace {

bool overlap(const eng::Rect& a, const eng::Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

std::string str(const eng::Rect& r) {
    return "(" + std::to_string(int(r.min.x)) + "," + std::to_string(int(r.min.y)) + ")-(" +
           std::to_string(int(r.max.x)) + "," + std::to_string(int(r.max.y)) + ")";
}

// Everything that may show while the box is up (the result box only comes with the end of
// the flight, which hides the tutorial's box).
const char* const kOthers[] = {
    "BotaoAcelerar", "BotaoPropulsaoExtra", "BotaoReversor", "BotaoParafuso", "Gear", "Gear/Rotulo",
    "BotaoPilotoAutomatico", "BotaoPilotoAutomatico/Rotulo", "BotaoAjustes", "MenuModoJogo/Tempo",
    "MenuModoJogo/Moedas", "MenuModoJogo/BarraCombustivel", "MenuModoJogo/Distancia",
    "MenuModoJogo/DestaqueDistancia", "MenuModoJogo/Mostrador", "CombustivelTexto",
};
// The rims and the button each one belongs to.
const std::pair<const char*, const char*> kRims[] = {
    {"BotaoAcelerar/Destaque", "BotaoAcelerar"},
    {"BotaoReversor/Destaque", "BotaoReversor"},
    {"BotaoPropulsaoExtra/Destaque", "BotaoPropulsaoExtra"},
};

class TutorialScreen : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(TutorialScreen, TheBoxAndTheRimsKeepClearOfTheControls) {
    TutorialGame game;
    ASSERT_TRUE(game.load("Tutorial"));
    game.world->ui().setScreenSize(GetParam().first, GetParam().second);
    const eng::Vec2 size = game.world->ui().canvasSize();
    eng::Transform& hud = game.object("HUD").transform();
    auto rectOf = [&](const std::string& path) {   // hidden ones too
        eng::Transform* t = hud.find(path);
        EXPECT_NE(t, nullptr) << path;
        return t ? t->object().get<eng::RectTransform>()->screenRect() : eng::Rect{};
    };
    auto onScreen = [&](const eng::Rect& r) {
        return r.min.x >= 0 && r.min.y >= 0 && r.max.x <= size.x && r.max.y <= size.y;
    };

    const eng::Rect box = rectOf("CaixaTutorial");
    EXPECT_TRUE(onScreen(box)) << str(box);
    EXPECT_GE(box.width(), 640) << "room for the longest line of the messages";
    for (const char* other : kOthers)
        EXPECT_FALSE(overlap(box, rectOf(other))) << other << " " << str(rectOf(other)) << " under the box " << str(box);
    for (const auto& [rim, button] : kRims) {
        const eng::Rect r = rectOf(rim);
        EXPECT_TRUE(onScreen(r)) << rim << " " << str(r);
        EXPECT_FALSE(overlap(box, r)) << rim;
        for (const char* other : kOthers) {
            if (std::string(other) == button) continue;
            EXPECT_FALSE(overlap(r, rectOf(other))) << rim << " " << str(r) << " and " << other << " " << str(rectOf(other));
        }
    }
    // The highlight lies around the bar, so the bar shows on it.
    const eng::Rect bar = rectOf("MenuModoJogo/Distancia"), glow = rectOf("MenuModoJogo/DestaqueDistancia");
    EXPECT_TRUE(glow.min.x < bar.min.x && glow.max.x > bar.max.x && glow.min.y < bar.min.y && glow.max.y > bar.max.y)
        << str(glow) << " around " << str(bar);
}

INSTANTIATE_TEST_SUITE_P(Windows, TutorialScreen, ::testing::Values(std::pair{1280, 720}, std::pair{960, 720}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
