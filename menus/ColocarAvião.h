// The four-model placer: replaces "Avião" with one of four fixed models, set on the
// "cenario" terrain straight below it. The height it takes is the ground normal's
// vertical component, not the ground's height: on level ground the aircraft sits at 1.
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/ref.h"
#include "state/shared_state.h"

class ColocarAvião : public eng::Component, public ColocarAvião_static {
public:
    eng::Ref<eng::Object> aviao1;
    eng::Ref<eng::Object> aviao2;
    eng::Ref<eng::Object> aviao3;
    eng::Ref<eng::Object> aviao4;
    eng::RaycastHit hit;

    void colocar();

private:
    eng::Vec3 posicao{};
};
