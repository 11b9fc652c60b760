#include "menus/Loading.h"

#include "engine/log.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "menus/scenario_names.h"

FG_SCRIPT(Loading) { c.field("progresso", &Loading::progresso); }

void Loading::onStart() {
    cena = MenuPrincipal_static::cenaEscolhida.value_or(std::string());
    inicie = false;
}

void Loading::start() {
    inicie = true;
    // The name comes from saved data or a tool: anything but a scenario would leave the
    // player on this screen (or load it again and again), so the menu comes back instead.
    if (!menus::isScenario(cena)) {
        eng::logLine("Cannot fly '" + cena + "': not a scenario, back to the menu");
        cena = "Menu";
    }
    Carregando = world().scenes().loadAsync(cena);
}

void Loading::onFrame() {
    if (!inicie) start();
    if (!Carregando) return;
    if (progresso) progresso->setValue(Carregando->progress());
    // A scene that cannot be read never completes; the menu is the way out.
    if (Carregando->failed() && !backToMenu && cena != "Menu") {
        backToMenu = true;
        eng::logLine("Loading '" + cena + "' failed: back to the menu");
        world().scenes().load("Menu");
    }
}
