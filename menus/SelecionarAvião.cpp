/*
 * Steps the class-wide aviaoID and calls the placer after each change; the limits come from hiding
 * the buttons, not from the step methods.
 */
#include "menus/SelecionarAvião.h"

#include "engine/registry.h"
#include "menus/ColocarAvião.h"

FG_SCRIPT(SelecionarAvião) {
    c.field("Instanciador", &SelecionarAvião::Instanciador)
        .field("Próximo", &SelecionarAvião::Próximo)
        .field("Anterior", &SelecionarAvião::Anterior)
        .op("selecionarPŕoximo", &SelecionarAvião::selecionarPŕoximo)
        .op("selecionarAnterior", &SelecionarAvião::selecionarAnterior);
}

void SelecionarAvião::onStart() {
    if (aviaoID == 0) aviaoID = 1;   // the numbers start at 1
    place();
}

void SelecionarAvião::onFrame() {
    // At 1 only Próximo shows, at 4 only Anterior, at 2 or 3 both.
    if (Próximo) Próximo->setActive(aviaoID < 4);
    if (Anterior) Anterior->setActive(aviaoID > 1);
}

void SelecionarAvião::selecionarPŕoximo(int proximo) {
    aviaoID += proximo;
    place();
}

void SelecionarAvião::selecionarAnterior(int anterior) {
    aviaoID -= anterior;
    place();
}

void SelecionarAvião::place() {
    // Without a placer the number still changes.
    if (!Instanciador) return;
    if (auto* colocar = Instanciador->get<ColocarAvião>()) colocar->colocar();
}
