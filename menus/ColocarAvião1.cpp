#include "menus/ColocarAvião1.h"

#include "engine/registry.h"
#include "engine/world.h"

FG_SCRIPT(ColocarAvião1) {
    c.field("aviaoPrefab", &ColocarAvião1::aviaoPrefab).field("AviaoAtual", &ColocarAvião1::AviaoAtual);
}

void ColocarAvião1::onStart() { colocar(); }

void ColocarAvião1::colocar() {
    AviaoAtual.reset(world().find("Avião"));
    if (AviaoAtual) world().destroy(AviaoAtual.get());   // gone at the end of the frame

    if (!world().physics().raycast(transform().position(), eng::Vec3::down(), hit)) return;
    posicao = hit.point;

    const int id = SelecionarAvião1_static::aviaoID;
    // Outside the fleet, or a slot left empty, there is nothing to place.
    if (id < 0 || size_t(id) >= aviaoPrefab.size() || !aviaoPrefab[size_t(id)]) return;
    if (eng::Object* copy = world().instantiate(*aviaoPrefab[size_t(id)], posicao, transform().rotation()))
        copy->setName("Avião");
}

void ColocarAvião1::onFrame() {
    const eng::Vec3 p = transform().position();
    world().debugLine(p, posicao, eng::Color{1, 0, 0, 1});
    world().debugRay(p, transform().forward() * 1000.f, eng::Color{0, 1, 0, 1});
}
