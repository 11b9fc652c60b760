/*
 * Runs once when the scene starts: it reads eight store flags and deactivates the cover object
 * wired to each flag that is set, so an unlock made later shows at the next start.
 */
#include "menus/LiberarCenarioBotao.h"

#include "engine/registry.h"
#include "engine/store.h"
#include "engine/world.h"

FG_SCRIPT(LiberarCenarioBotao) {
    c.field("Level_01", &LiberarCenarioBotao::Level_01)
        .field("Level_02", &LiberarCenarioBotao::Level_02)
        .field("Level_03", &LiberarCenarioBotao::Level_03)
        .field("Level_04", &LiberarCenarioBotao::Level_04)
        .field("Level_05", &LiberarCenarioBotao::Level_05)
        .field("Level_06", &LiberarCenarioBotao::Level_06)
        .field("Level_07", &LiberarCenarioBotao::Level_07)
        .field("Level_08", &LiberarCenarioBotao::Level_08);
}

void LiberarCenarioBotao::onStart() {
    struct Cover {
        const char* key;
        eng::Ref<eng::Object>* cover;
    };
    // Holds addresses of the Ref members, not copies, so the loop acts on the wired objects.
    // "Level_01" to "Level_06" are also the keys LiberarCenario writes.
    const Cover covers[] = {
        {"Level_01", &Level_01}, {"Level_02", &Level_02}, {"Level_03", &Level_03}, {"Level_04", &Level_04},
        {"Level_05", &Level_05}, {"Level_06", &Level_06}, {"Level_07", &Level_07}, {"Level_08", &Level_08},
    };
    eng::Store& store = world().store();
    // Only 1 unlocks: any other stored value leaves the cover as authored.
    for (const Cover& c : covers)
        if (store.getInt(c.key) == 1 && *c.cover) (*c.cover)->setActive(false);
}
