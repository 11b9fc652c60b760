#include "menus/LiberarCenario.h"

#include <string>

#include "engine/registry.h"
#include "engine/scenes.h"
#include "engine/store.h"
#include "engine/world.h"

FG_SCRIPT(LiberarCenario) {
    c.field("Level_01", &LiberarCenario::Level_01)
        .field("Level_02", &LiberarCenario::Level_02)
        .field("Level_03", &LiberarCenario::Level_03)
        .field("Level_04", &LiberarCenario::Level_04)
        .field("Level_05", &LiberarCenario::Level_05)
        .field("Level_06", &LiberarCenario::Level_06);
}

namespace {

const char* const kKeys[] = {"Level_01", "Level_02", "Level_03", "Level_04", "Level_05", "Level_06"};

// A victory in the first scene of a row unlocks the flag of the second.
struct Unlock {
    const char* scene;
    int flag;
};
const Unlock kChain[] = {{"Tutorial", 1}, {"Level_01", 2}, {"Level_02", 3}, {"Level_03", 4}, {"Level_04", 5}};

}  // namespace

int* LiberarCenario::flag(int i) {
    int* flags[] = {&Level_01, &Level_02, &Level_03, &Level_04, &Level_05, &Level_06};
    return flags[i - 1];
}

void LiberarCenario::onStart() {
    eng::Store& store = world().store();
    for (int i = 1; i <= 6; ++i) {
        // A scene's authored flags can open a scenario but never close one the player
        // has already opened: progress survives replaying an early scene.
        if (*flag(i) == 1 && store.getInt(kKeys[i - 1]) != 1) store.setInt(kKeys[i - 1], 1);
        *flag(i) = store.getInt(kKeys[i - 1]);
    }
}

void LiberarCenario::onFrame() {
    if (!Colidiu::vitoria) return;
    const std::string& active = world().scenes().activeName();
    for (const Unlock& u : kChain) {
        if (active != u.scene) continue;
        *flag(u.flag) = 1;
        Save();
    }
}

void LiberarCenario::Save() {
    eng::Store& store = world().store();
    // Nothing chosen yet (a flight started without the main menu) leaves the choice alone.
    if (MenuPrincipal_static::cenaEscolhida) store.setText("CenaEscolhida", *MenuPrincipal_static::cenaEscolhida);
    for (int i = 1; i <= 5; ++i) store.setInt(kKeys[i - 1], *flag(i));
}
