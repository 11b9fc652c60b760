#include "menus/MenuNoJogo.h"

#include "engine/input.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/scenes.h"
#include "engine/world.h"

FG_SCRIPT(MenuNoJogo) {
    c.field("ajustes", &MenuNoJogo::ajustes)
        .field("caixaTexto", &MenuNoJogo::caixaTexto)
        .field("ProximoBotao", &MenuNoJogo::ProximoBotao)
        .op("Conficuração", &MenuNoJogo::Conficuração)
        .op("restartGame", &MenuNoJogo::restartGame)
        .op("Menu", &MenuNoJogo::Menu)
        .op("ProximoCenario", &MenuNoJogo::ProximoCenario)
        .op("RecompensaDobro", &MenuNoJogo::RecompensaDobro);
}

void MenuNoJogo::onStart() {
    Colidiu::naoPousou = false;
    if (ajustes) ajustes->setActive(false);
    if (caixaTexto) caixaTexto->setActive(false);
}

void MenuNoJogo::onFrame() {
    const eng::Input& in = world().input();
    // Escape on a keyboard, the back action on a phone, Start or B on a gamepad: the same
    // as the settings button.
    if (in.pressed(eng::Key::Escape) || in.padPressed(eng::PadButton::Start) || in.padPressed(eng::PadButton::B))
        Conficuração();
    // Gone to the background mid-flight, the game pauses as that button does, and waits
    // for the player to resume it. Once the result box is up there is nothing to stop.
    else if (in.focusLost() && !pausar && !flightOver())
        Conficuração();

    const eng::Scenes& scenes = world().scenes();
    bool laterScene = scenes.activeBuildIndex() < scenes.sceneCount() - 1;
    if (ProximoBotao) ProximoBotao->setActive(Colidiu::vitoria && laterScene);
}

void MenuNoJogo::Conficuração() {
    pausar = !pausar;
    world().setTimeScale(pausar ? 0.f : 1.f);
    if (ajustes) ajustes->setActive(pausar);
}

// The result box is up: crashed, overflown, landed, or landed on an empty tank.
bool MenuNoJogo::flightOver() {
    return Colidiu::colidiu || Colidiu::vitoria || Colidiu::naoPousou || (Colidiu::pousou && Colidiu::semCombustivel);
}

// What all three navigation actions clear.
void MenuNoJogo::clearFlight() {
    Colidiu::colidiu = false;
    Colidiu::decolando = false;
    Colidiu::pousou = false;
    Colidiu::vitoria = false;
    Aviao2_static::jogoIniciado = false;
    Acelerar_Freiar_static::acelerar = false;
    Acelerar_Freiar_static::reversor = false;
    Acelerar_Freiar_static::propulsaoExtra = false;
    Acelerar_Freiar_static::tremdePouso = true;
}

// What restarting and returning to the menu both do first, in this order.
void MenuNoJogo::leaveFlight() {
    AdMob_static::intervalInterstitial += 1;
    pausar = true;
    Conficuração();
    pontuacao_static::contagemTempo = 0;
    reset = true;
    MenuPrincipal_static::cenaEscolhida = world().scenes().activeName();
    clearFlight();
}

void MenuNoJogo::restartGame() {
    leaveFlight();
    // The reloaded scene's own start clears the failed-landing flag.
    Acelerar_Freiar_static::pilotoAutomatico = false;
    world().scenes().load("Loading");
}

void MenuNoJogo::Menu() {
    leaveFlight();
    Colidiu::naoPousou = false;
    world().scenes().load("Menu");
}

void MenuNoJogo::ProximoCenario() {
    AdMob_static::intervalInterstitial += 1;
    if (ProximoBotao) ProximoBotao->setActive(true);
    std::string next = nextScenario(world().scenes().activeName());
    clearFlight();
    Colidiu::naoPousou = false;
    if (next.empty()) {
        // Only flight scenes offer Next; anywhere else the way on is the main menu.
        eng::logLine("No scenario follows '" + world().scenes().activeName() + "'");
        world().scenes().load("Menu");
        return;
    }
    // Loaded whether or not it is unlocked: Next is earned by the victory just flown.
    MenuPrincipal_static::cenaEscolhida = next;
    world().scenes().load("Loading");
}

void MenuNoJogo::RecompensaDobro() { AdMob_static::recompensaDobro = true; }

std::string MenuNoJogo::nextScenario(const std::string& scene) {
    if (scene == "Tutorial") return "Level_01";
    const std::string prefix = "Level_";
    if (scene.size() != prefix.size() + 2 || scene.compare(0, prefix.size(), prefix) != 0) return {};
    char tens = scene[6], units = scene[7];
    if (tens < '0' || tens > '9' || units < '0' || units > '9') return {};
    std::string digits = std::to_string((tens - '0') * 10 + (units - '0') + 1);
    if (digits.size() < 2) digits.insert(0, 1, '0');
    return prefix + digits;
}
