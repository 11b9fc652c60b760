// Level_01's screen, and the Tutorial's that copies it, in the window shapes a player may have: landscape 16:9 and 4:3 and a
// phone held upright. Every control and every readout stays on the screen and clear of
// each other, whatever the flight shows at the moment.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui.h"
#include "flight_world.h"

namespace {

struct Part {
    const char* path;
    bool control;   // a touch control (its label under it included)
};

// What the flight screen can show at once: the readouts in flight, the result box with
// the message on it, the out-of-fuel notice (with the box, when landed with an empty tank).
const std::vector<Part> kParts = {
    {"HUD/BotaoAcelerar", true}, {"HUD/BotaoPropulsaoExtra", true}, {"HUD/BotaoReversor", true},
    {"HUD/BotaoParafuso", true}, {"HUD/Gear", true}, {"HUD/Gear/Rotulo", true},
    {"HUD/BotaoPilotoAutomatico", true}, {"HUD/BotaoPilotoAutomatico/Rotulo", true}, {"HUD/BotaoAjustes", true},
    {"HUD/MenuModoJogo/Tempo", false}, {"HUD/MenuModoJogo/Moedas", false},
    {"HUD/MenuModoJogo/BarraCombustivel", false}, {"HUD/MenuModoJogo/Distancia", false},
    {"HUD/MenuModoJogo/Mostrador", false}, {"HUD/CombustivelTexto", false}, {"HUD/CaixaTexto", false},
};

bool overlap(const eng::Rect& a, const eng::Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

std::string str(const eng::Rect& r) {
    return "(" + std::to_string(int(r.min.x)) + "," + std::to_string(int(r.min.y)) + ")-(" +
           std::to_string(int(r.max.x)) + "," + std::to_string(int(r.max.y)) + ")";
}

bool inside(const eng::Rect& a, const eng::Rect& b) {
    return a.min.x >= b.min.x && a.max.x <= b.max.x && a.min.y >= b.min.y && a.max.y <= b.max.y;
}

// Groups of widgets that show together on one panel: each stays inside the panel (and so
// on the screen) and clear of the others.
struct Panel {
    const char* path;
    std::vector<const char*> parts;
};

const std::vector<Panel> kPanels = {
    {"HUD/CaixaTexto",
     {"HUD/CaixaTexto/Tempo", "HUD/CaixaTexto/Moedas", "HUD/CaixaTexto/Botoes/Menu", "HUD/CaixaTexto/Botoes/Reiniciar",
      "HUD/CaixaTexto/Botoes/Proximo", "HUD/CaixaTexto/Botoes/GanheDobro"}},
    {"HUD/Ajustes",
     {"HUD/Ajustes/Titulo", "HUD/Ajustes/RotuloEfeitos", "HUD/Ajustes/Efeitos", "HUD/Ajustes/RotuloMusica",
      "HUD/Ajustes/Musica", "HUD/Ajustes/Idioma/Rotulo", "HUD/Ajustes/Idioma/Bandeira", "HUD/Ajustes/Idioma/Portugues",
      "HUD/Ajustes/Idioma/Ingles", "HUD/Ajustes/Idioma/Espanhol", "HUD/Ajustes/Idioma/Frances",
      "HUD/Ajustes/Continuar"}},
};

const char* const kFlightScenes[] = {"Level_01", "Tutorial"};

class Level01Screen : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(Level01Screen, ControlsAndReadoutsKeepClearOfEachOther) {
    const auto [w, h] = GetParam();
    for (const char* scene : kFlightScenes) {
        SCOPED_TRACE(scene);
        FlightWorld f;
        ASSERT_TRUE(f.loadLevel(scene));
        f.world.ui().setScreenSize(w, h);
        const eng::Vec2 screen = f.world.ui().canvasSize();
        // Hidden ones too (the result box and the notice wait for their moment).
        eng::Transform& hud = f.world.find("HUD")->transform();
        auto rectOf = [&](const std::string& path) {
            eng::Transform* t = hud.find(path.substr(4));
            EXPECT_NE(t, nullptr) << path;
            return t ? t->object().get<eng::RectTransform>()->screenRect() : eng::Rect{};
        };
        std::vector<eng::Rect> boxes;
        for (const Part& p : kParts) {
            boxes.push_back(rectOf(p.path));
            const eng::Rect& b = boxes.back();
            EXPECT_TRUE(b.min.x >= 0 && b.min.y >= 0 && b.max.x <= screen.x && b.max.y <= screen.y)
                << p.path << " " << str(b) << " leaves the screen";
        }
        for (size_t i = 0; i < kParts.size(); ++i)
            for (size_t j = i + 1; j < kParts.size(); ++j) {
                // A control's label belongs to it.
                const std::string a = kParts[i].path, b = kParts[j].path;
                if (b.rfind(a + "/", 0) == 0) continue;
                EXPECT_FALSE(overlap(boxes[i], boxes[j])) << a << " " << str(boxes[i]) << " and " << b << " " << str(boxes[j]);
            }
        // The message line sits on the result box.
        const eng::Rect message = rectOf("HUD/Mensagem");
        const eng::Rect box = rectOf("HUD/CaixaTexto");
        EXPECT_TRUE(message.min.x >= box.min.x && message.max.x <= box.max.x && message.min.y >= box.min.y &&
                    message.max.y <= box.max.y)
            << str(message) << " outside " << str(box);
    }
}

TEST_P(Level01Screen, ThePauseMenuAndTheResultBoxKeepTheirPartsInsideAndApart) {
    const auto [w, h] = GetParam();
    for (const char* scene : kFlightScenes) {
        SCOPED_TRACE(scene);
        FlightWorld f;
        ASSERT_TRUE(f.loadLevel(scene));
        f.world.ui().setScreenSize(w, h);
        const eng::Vec2 screen = f.world.ui().canvasSize();
        const eng::Rect whole{{0, 0}, {screen.x, screen.y}};
        eng::Transform& hud = f.world.find("HUD")->transform();
        auto rectOf = [&](const std::string& path) {
            eng::Transform* t = hud.find(path.substr(4));
            EXPECT_NE(t, nullptr) << path;
            return t ? t->object().get<eng::RectTransform>()->screenRect() : eng::Rect{};
        };
        for (const Panel& p : kPanels) {
            const eng::Rect panel = rectOf(p.path);
            EXPECT_TRUE(inside(panel, whole)) << p.path << " " << str(panel) << " leaves the screen";
            std::vector<eng::Rect> boxes;
            for (const char* part : p.parts) {
                boxes.push_back(rectOf(part));
                EXPECT_TRUE(inside(boxes.back(), panel)) << part << " " << str(boxes.back()) << " outside " << str(panel);
            }
            for (size_t i = 0; i < boxes.size(); ++i)
                for (size_t j = i + 1; j < boxes.size(); ++j)
                    EXPECT_FALSE(overlap(boxes[i], boxes[j]))
                        << p.parts[i] << " " << str(boxes[i]) << " and " << p.parts[j] << " " << str(boxes[j]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, Level01Screen,
                         ::testing::Values(std::pair{1280, 720}, std::pair{960, 720}, std::pair{720, 1280}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
