#include "menus/SelecionarAvião1.h"

#include "engine/registry.h"
#include "engine/world.h"
#include "menus/ColocarAvião1.h"

FG_SCRIPT(SelecionarAvião1) {
    c.field("modeloAviao", &SelecionarAvião1::modeloAviao)
        .field("nomeAviao", &SelecionarAvião1::nomeAviao)
        .field("Instanciador", &SelecionarAvião1::Instanciador)
        .field("Próximo", &SelecionarAvião1::Próximo)
        .field("Anterior", &SelecionarAvião1::Anterior)
        .op("selecionarPŕoximo", &SelecionarAvião1::selecionarPŕoximo)
        .op("selecionarAnterior", &SelecionarAvião1::selecionarAnterior);
}

void SelecionarAvião1::onStart() {
    // The placer places the model by itself before its own first frame.
    showName();
}

void SelecionarAvião1::onFrame() {
    // The fleet's size is the menu placer's template count, wherever this selector is.
    int count = 0;
    if (eng::Object* placer = world().find("Instanciar_AviãoMenu"))
        if (auto* colocar = placer->get<ColocarAvião1>()) count = int(colocar->aviaoPrefab.size());
    if (Próximo) Próximo->setActive(aviaoID < count - 1);
    if (Anterior) Anterior->setActive(aviaoID > 0);
}

void SelecionarAvião1::selecionarPŕoximo(int proximo) {
    aviaoID += proximo;
    if (Instanciador)
        if (auto* colocar = Instanciador->get<ColocarAvião1>()) colocar->colocar();
    showName();
}

void SelecionarAvião1::selecionarAnterior(int anterior) {
    aviaoID -= anterior;
    if (Instanciador)
        if (auto* colocar = Instanciador->get<ColocarAvião1>()) colocar->colocar();
    showName();
}

void SelecionarAvião1::showName() {
    if (!modeloAviao) return;
    // A step larger than one can leave the fleet: no name rather than another's.
    if (aviaoID >= 0 && size_t(aviaoID) < nomeAviao.size())
        modeloAviao->text = nomeAviao[size_t(aviaoID)];
    else
        modeloAviao->text.clear();
}
