// The tutorial's own screen parts in the windows a player may have, landscape and a phone
// held upright: the text box stays on the screen and clear of every control (the buttons it
// teaches above all) and of the route bar it points at, and holds its messages' lines; the
// blinking rims stay on the screen and clear of the other controls. The tower camera's
// picture covers none of them in the landscape windows.
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/renderer.h"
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

struct Window {
    int width, height;
    // The box's text area, in ems of its font: wide enough for the messages' longest line
    // (about 22 ems; narrower, the long lines wrap) and tall enough for the lines they make.
    float ems;
    int lines;
    bool towerPicture;   // the tower camera's picture is checked too
};

void PrintTo(const Window& w, std::ostream* os) { *os << w.width << "x" << w.height; }

class TutorialScreen : public ::testing::TestWithParam<Window> {};

TEST_P(TutorialScreen, TheBoxAndTheRimsKeepClearOfTheControls) {
    TutorialGame game;
    ASSERT_TRUE(game.load("Tutorial"));
    game.world->ui().setScreenSize(GetParam().width, GetParam().height);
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
    const eng::Rect textArea = rectOf("CaixaTutorial/MensagemTutorial");
    const float font = game.object("HUD/CaixaTutorial/MensagemTutorial").get<eng::Text>()->fontSize;
    EXPECT_GE(textArea.width(), GetParam().ems * font) << "room for the longest line at that width";
    EXPECT_GE(textArea.height(), float(GetParam().lines) * font) << GetParam().lines << " lines of " << font;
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
    // The tower's picture, from its viewport's fractions of the window.
    if (GetParam().towerPicture) {
        const eng::Camera& tower = *game.object("CameraTorre").get<eng::Camera>();
        const eng::Vec2 at{tower.viewportPosition.x * size.x, tower.viewportPosition.y * size.y};
        const eng::Rect picture{at, {at.x + tower.viewportSize.x * size.x, at.y + tower.viewportSize.y * size.y}};
        EXPECT_TRUE(onScreen(picture)) << str(picture);
        EXPECT_FALSE(overlap(picture, box)) << str(picture);
        for (const char* other : kOthers)
            EXPECT_FALSE(overlap(picture, rectOf(other))) << "the tower's picture " << str(picture) << " over " << other;
        for (const auto& [rim, button] : kRims) EXPECT_FALSE(overlap(picture, rectOf(rim))) << rim;
    }
    // The highlight lies around the bar, so the bar shows on it.
    const eng::Rect bar = rectOf("MenuModoJogo/Distancia"), glow = rectOf("MenuModoJogo/DestaqueDistancia");
    EXPECT_TRUE(glow.min.x < bar.min.x && glow.max.x > bar.max.x && glow.min.y < bar.min.y && glow.max.y > bar.max.y)
        << str(glow) << " around " << str(bar);
}

// Upright, the long message lines break once each (at 13 ems): six lines at most. The tower's
// picture there lies behind the throttle, which is drawn over it (and takes the fingers).
INSTANTIATE_TEST_SUITE_P(Windows, TutorialScreen,
                         ::testing::Values(Window{1280, 720, 22, 3, true}, Window{960, 720, 22, 3, true},
                                           Window{720, 1280, 13, 6, false}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
