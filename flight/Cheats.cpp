/*
 * Polls the keys and the touch count once per step, with tests independent of one another, so
 * several shortcuts can act in the same step.
 */
#include "flight/Cheats.h"

#include "engine/input.h"
#include "engine/registry.h"
#include "engine/store.h"
#include "engine/world.h"

FG_SCRIPT(Cheats) {}

void Cheats::onStep() {
    const eng::Input& in = world().input();
    const int touches = in.touchCount();

    if (in.pressed(eng::Key::Digit9) || touches == 4) {
        // Raised before storing, so 500 becomes 1500 in both places.
        pontuacao_static::moedasTotal += 1000;
        world().store().setInt("Moedas", pontuacao_static::moedasTotal);
    }
    if (in.pressed(eng::Key::P) || touches == 6) pilotoAutomatico = !pilotoAutomatico;
    if (in.pressed(eng::Key::F) || touches == 7) combustivelInfinito = !combustivelInfinito;
    if (in.pressed(eng::Key::M) || touches == 8) imortal = !imortal;
    // Comes last, so a coin total stored in the same step is wiped too.
    if (in.held(eng::Key::Digit0) || touches == 5) world().store().deleteAll();
}
