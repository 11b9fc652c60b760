/*
 * Reads what a pass is worth from its own object's name, so one script serves all three values.
 */
#include "scoring/Estacas.h"

#include "engine/registry.h"

FG_SCRIPT(Estacas) { c.field("colisor", &Estacas::colisor); }

void Estacas::onTriggerEnter(eng::Collider& other) {
    colisor.reset(&object());
    const bool hull = other.object().name() == "CascoAviao";
    const std::string& name = colisor->name();
    // The names exclude each other, so one entry adds at most one amount.
    if (name == "5pnt" && hull) pontuacao_static::moedas += 5;
    if (name == "10pnt" && hull) pontuacao_static::moedas += 10;
    if (name == "20pnt" && hull) pontuacao_static::moedas += 20;
}
