/*
 * Swaps the scene's "Avião" for a copy of a model whenever colocar is called. The old one goes
 * first, so a ray that hits nothing, an id outside 1 to 4 or an empty model reference ends the
 * call with no new copy.
 */
#include "menus/ColocarAvião.h"

#include "engine/registry.h"
#include "engine/world.h"

FG_SCRIPT(ColocarAvião) {
    c.field("aviao1", &ColocarAvião::aviao1)
        .field("aviao2", &ColocarAvião::aviao2)
        .field("aviao3", &ColocarAvião::aviao3)
        .field("aviao4", &ColocarAvião::aviao4);
}

void ColocarAvião::colocar() {
    AviaoAtual.reset(world().find("Avião"));
    if (AviaoAtual) world().destroy(AviaoAtual.get());

    if (!world().physics().raycast(transform().position(), eng::Vec3::down(), hit)) return;
    eng::Object* ground = hit.object();
    // Ground with another tag keeps the posicao of an earlier call, and the copy still goes there.
    if (ground && ground->compareTag("cenario")) posicao = {hit.point.x, hit.normal.y, hit.point.z};

    const eng::Ref<eng::Object>* models[] = {&aviao1, &aviao2, &aviao3, &aviao4};
    const int id = SelecionarAvião_static::aviaoID;
    if (id < 1 || id > 4) return;
    if (AviaoAtual) world().destroy(AviaoAtual.get());
    Colidiu::colidiu = false;   // the new aircraft starts intact
    // Ids count from 1: id 3 takes models[2], which is aviao3.
    const eng::Ref<eng::Object>& model = *models[id - 1];
    if (!model) return;
    if (eng::Object* copy = world().instantiate(*model, posicao, transform().rotation())) copy->setName("Avião");
}
