/*
 * Runs a menu whose panels are switched by activating one object and deactivating others; the
 * objects' own active state is the record of what is open. The scene to fly sits in the class-wide
 * cenaEscolhida, seeded from the store at start and saved from here when the game closes. Voar
 * checks that value and loads "Loading", which reads it again to know what to load. The totals are
 * re-read from the store each frame, so a balance changed elsewhere appears without being
 * announced.
 */
#include "menus/MenuPrincipal.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/registry.h"
#include "engine/scenes.h"
#include "engine/store.h"
#include "engine/world.h"
#include "menus/scenario_names.h"

FG_SCRIPT(MenuPrincipal) {
    c.field("ajustes", &MenuPrincipal::ajustes)
        .field("idioma", &MenuPrincipal::idioma)
        .field("MenuFecharJogo", &MenuPrincipal::MenuFecharJogo)
        .field("MenuEscolherAvião", &MenuPrincipal::MenuEscolherAvião)
        .field("MenuEscolherCenário", &MenuPrincipal::MenuEscolherCenário)
        .field("moedaString", &MenuPrincipal::moedaString)
        .field("medalhaString", &MenuPrincipal::medalhaString)
        .op("Idioma", &MenuPrincipal::Idioma)
        .op("Ajustes", &MenuPrincipal::Ajustes)
        .op("Aviao", &MenuPrincipal::Aviao)
        .op("Cenario", &MenuPrincipal::Cenario)
        .op("Voar", &MenuPrincipal::Voar)
        .op("FecharJogo", &MenuPrincipal::FecharJogo)
        .op("QuerMesmoFechar", &MenuPrincipal::QuerMesmoFechar)
        .op("GanharMoedas", &MenuPrincipal::GanharMoedas);
}

namespace {

// An unwired panel is skipped, so callers need no checks of their own.
void show(eng::Ref<eng::Object>& panel, bool on) {
    if (panel) panel->setActive(on);
}

// An unwired panel counts as closed, so a toggle on it takes the opening branch.
bool shown(const eng::Ref<eng::Object>& panel) { return panel && panel->activeSelf(); }

// A balance below zero is outside what the store keeps: it reads as no coins. Written
// into the label's own string, so the per-frame refresh allocates nothing.
void showCount(eng::Ref<eng::Text>& label, int stored) {
    if (!label) return;
    // Sixteen bytes hold the ten digits of the largest 32-bit int and the terminator. A stored -5
    // is raised to 0 and gives "0" with n = 1.
    char digits[16];
    int n = std::snprintf(digits, sizeof digits, "%d", std::max(0, stored));
    label->text.assign(digits, size_t(n));
}

}  // namespace

void MenuPrincipal::onStart() {
    eng::Store& store = world().store();
    // Set before the store is read, so a missing or rejected name leaves the tutorial chosen.
    cenaEscolhida = std::string(menus::kTutorial);
    if (store.has("CenaEscolhida")) {
        std::string stored = store.getText("CenaEscolhida");
        if (menus::isScenario(stored))
            cenaEscolhida = stored;
        else
            eng::logLine("Saved scene choice '" + stored + "' is not a scenario: Tutorial chosen");
    }
    show(ajustes, false);
    show(idioma, false);
    show(MenuFecharJogo, false);
    show(MenuEscolherCenário, false);
    // The aircraft panel is the menu's resting view, whatever the scene was authored with.
    show(MenuEscolherAvião, true);
    showTotals();
}

void MenuPrincipal::onFrame() {
    eng::logLine(cenaEscolhida ? *cenaEscolhida : std::string());
    showTotals();
    // Escape (a phone's back action, B on a gamepad) asks before quitting; asked again, it
    // answers no.
    const eng::Input& in = world().input();
    if (in.pressed(eng::Key::Escape) || in.padPressed(eng::PadButton::B)) {
        if (shown(MenuFecharJogo))
            QuerMesmoFechar(false);
        else
            FecharJogo();
    }
}

void MenuPrincipal::showTotals() {
    eng::Store& store = world().store();
    showCount(moedaString, store.getInt("Moedas"));
    showCount(medalhaString, store.getInt("Medalhas"));
}

void MenuPrincipal::Idioma() {
    if (!shown(idioma)) {
        show(ajustes, false);
        show(idioma, true);
        show(MenuFecharJogo, false);
        show(MenuEscolherAvião, false);
        show(MenuEscolherCenário, false);
    } else {
        show(idioma, false);
    }
}

void MenuPrincipal::Ajustes() {
    if (!shown(ajustes)) {
        show(ajustes, true);
        show(MenuFecharJogo, false);
        show(MenuEscolherAvião, false);
        show(MenuEscolherCenário, false);
    } else {
        // Closing the settings returns to the aircraft panel, not to the one open before.
        show(ajustes, false);
        show(MenuEscolherAvião, true);
    }
}

void MenuPrincipal::Aviao() {
    show(ajustes, false);
    show(MenuEscolherAvião, true);
    show(MenuEscolherCenário, false);
}

void MenuPrincipal::Cenario() {
    show(ajustes, false);
    show(idioma, false);
    show(MenuEscolherAvião, false);
    show(MenuEscolherCenário, true);
}

void MenuPrincipal::FecharJogo() {
    show(ajustes, false);
    show(idioma, false);
    show(MenuFecharJogo, true);
    show(MenuEscolherAvião, false);
    show(MenuEscolherCenário, false);
}

// A missing choice or a name that is no scenario ends here, before the store is asked.
void MenuPrincipal::Voar() {
    if (!cenaEscolhida) return;
    const std::string& cena = *cenaEscolhida;
    if (!menus::isScenario(cena)) {
        // Only a tool or a stray scene name can put something else here.
        eng::logLine("'" + cena + "' is not a scenario that can be flown");
        return;
    }
    // The scene name doubles as its unlock key: "Level_02" needs a stored 1 under "Level_02" and
    // aviaoComprado set, while the tutorial needs neither.
    bool unlocked = world().store().getInt(cena) == 1 && ComprarAviao_static::aviaoComprado;
    if (unlocked || cena == menus::kTutorial) world().scenes().load("Loading");
}

void MenuPrincipal::QuerMesmoFechar(bool fechar) {
    if (fechar) {
        // Saved before quit(), so the choice does not depend on onQuit following; if both run, the
        // same value is written twice.
        saveChoice();
        world().platform().quit();
        return;
    }
    show(MenuFecharJogo, false);
    show(MenuEscolherAvião, true);
    show(MenuEscolherCenário, false);
}

// Raises a shared request flag only; no coins are added here.
void MenuPrincipal::GanharMoedas() { AdMob_static::ganharMoedas = true; }

void MenuPrincipal::onQuit() { saveChoice(); }

void MenuPrincipal::saveChoice() {
    // With no choice made, the stored one is kept rather than overwritten.
    if (cenaEscolhida) world().store().setText("CenaEscolhida", *cenaEscolhida);
}
