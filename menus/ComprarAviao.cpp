/*
 * Each frame the selected index is checked against the ownership flags and the price list, which
 * decides the button shown, the price text and the shared values a purchase relies on. Comprar
 * trusts aviaoComprado and moedasTotal as the last onFrame left them. The store holds the lasting
 * copy of flags and coins.
 */
#include "menus/ComprarAviao.h"

#include <cstdio>
#include <string>

#include "engine/registry.h"
#include "engine/store.h"
#include "engine/world.h"

FG_SCRIPT(ComprarAviao) {
    c.field("getAviao", &ComprarAviao::getAviao)
        .field("valorAviao", &ComprarAviao::valorAviao)
        .field("valorString", &ComprarAviao::valorString)
        .field("botaoComprar", &ComprarAviao::botaoComprar)
        .field("botaoVoar", &ComprarAviao::botaoVoar)
        .op("Comprar", &ComprarAviao::Comprar)
        .op("Load", &ComprarAviao::Load)
        .op("Save", &ComprarAviao::Save);
}

namespace {

std::string ownershipKey(size_t i) { return "getAviao" + std::to_string(i); }

}  // namespace

// Load overwrites every flag, so aircraft 0 can be marked as owned only after it.
void ComprarAviao::onStart() {
    if (botaoComprar) botaoComprar->setActive(false);
    Load();
    // The first aircraft is owned from the start; the store hears of it with a purchase.
    if (!getAviao.empty()) getAviao[0] = 1;
}

void ComprarAviao::Load() {
    const eng::Store& store = world().store();
    for (size_t i = 0; i < getAviao.size(); ++i) getAviao[i] = store.getInt(ownershipKey(i));
}

void ComprarAviao::Save() {
    eng::Store& store = world().store();
    for (size_t i = 0; i < getAviao.size(); ++i) store.setInt(ownershipKey(i), getAviao[i]);
    Load();
}

// Prices and flags are separate lists that may differ in length, so the index is checked against
// this one here and against getAviao by the callers.
bool ComprarAviao::price(int& out) const {
    const int id = SelecionarAvião1_static::aviaoID;
    if (id < 0 || size_t(id) >= valorAviao.size()) return false;
    out = valorAviao[size_t(id)];
    return true;
}

void ComprarAviao::onFrame() {
    const int id = SelecionarAvião1_static::aviaoID;
    // Only a stored 1 is owned; an index without a flag is never owned.
    const bool owned = id >= 0 && size_t(id) < getAviao.size() && getAviao[size_t(id)] == 1;
    aviaoComprado = owned;
    if (botaoComprar) botaoComprar->setActive(!owned);
    if (botaoVoar) botaoVoar->setActive(owned);
    if (valorString) {
        int cost = 0;
        if (price(cost)) {
            // Room enough for a 32-bit int: "-2147483648" and its terminator take 12 bytes.
            char buf[16];
            std::snprintf(buf, sizeof buf, "%d", cost);
            valorString->text.assign(buf);
        } else {
            valorString->text.clear();
        }
    }
    pontuacao_static::moedasTotal = world().store().getInt("Moedas");
}

// A total equal to the price is enough. With 500 coins and a price of 300, 200 is stored;
// moedasTotal shows it after the next onFrame.
void ComprarAviao::Comprar() {
    const int id = SelecionarAvião1_static::aviaoID;
    int cost = 0;
    // An aircraft without a price or without an ownership flag is not for sale.
    if (aviaoComprado || !price(cost) || id < 0 || size_t(id) >= getAviao.size()) return;
    if (pontuacao_static::moedasTotal < cost) return;
    getAviao[size_t(id)] = 1;
    world().store().setInt("Moedas", pontuacao_static::moedasTotal - cost);
    Save();
    Load();
}
