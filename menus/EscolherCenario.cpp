/*
 * Keeps the chosen scene's name in the shared cenaEscolhida and copies it to the store. Level
 * numbers run one behind the method names: Cenario2 picks Level_01 and Cenario9 picks Level_08.
 */
#include "menus/EscolherCenario.h"

#include <string>

#include "engine/registry.h"
#include "engine/store.h"
#include "engine/world.h"

FG_SCRIPT(EscolherCenario) {
    c.op("Tutorial", &EscolherCenario::Tutorial)
        .op("Cenario2", &EscolherCenario::Cenario2)
        .op("Cenario3", &EscolherCenario::Cenario3)
        .op("Cenario4", &EscolherCenario::Cenario4)
        .op("Cenario5", &EscolherCenario::Cenario5)
        .op("Cenario6", &EscolherCenario::Cenario6)
        .op("Cenario7", &EscolherCenario::Cenario7)
        .op("Cenario8", &EscolherCenario::Cenario8)
        .op("Cenario9", &EscolherCenario::Cenario9)
        .op("SalvarEscolha", &EscolherCenario::SalvarEscolha);
}

// Fills in a default only when nothing is chosen yet, and does not save it, so the store keeps
// what it had.
void EscolherCenario::onStart() {
    if (!MenuPrincipal_static::cenaEscolhida) MenuPrincipal_static::cenaEscolhida = "Tutorial";
}

// The shared value must be set first, because SalvarEscolha takes no argument and writes whatever
// is there.
void EscolherCenario::choose(std::string_view scene) {
    MenuPrincipal_static::cenaEscolhida = std::string(scene);
    SalvarEscolha();
}

void EscolherCenario::Tutorial() { choose("Tutorial"); }
void EscolherCenario::Cenario2() { choose("Level_01"); }
// Chosen but not saved: it reaches the store only with a later save of the choice.
void EscolherCenario::Cenario3() { MenuPrincipal_static::cenaEscolhida = "Level_02"; }
void EscolherCenario::Cenario4() { choose("Level_03"); }
void EscolherCenario::Cenario5() { choose("Level_04"); }
void EscolherCenario::Cenario6() { choose("Level_05"); }
void EscolherCenario::Cenario7() { choose("Level_06"); }
void EscolherCenario::Cenario8() { choose("Level_07"); }
void EscolherCenario::Cenario9() { choose("Level_08"); }

// Without a choice nothing is written, and an earlier stored name stays.
void EscolherCenario::SalvarEscolha() {
    if (MenuPrincipal_static::cenaEscolhida)
        world().store().setText("CenaEscolhida", *MenuPrincipal_static::cenaEscolhida);
}
