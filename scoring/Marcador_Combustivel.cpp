#include "scoring/Marcador_Combustivel.h"

#include "engine/object.h"
#include "engine/registry.h"
#include "engine/transform.h"
#include "state/shared_state.h"

FG_SCRIPT(Marcador_Combustivel) {
    c.field("ponteiroPosicao", &Marcador_Combustivel::ponteiroPosicao)
        .field("ponteiro", &Marcador_Combustivel::ponteiro);
}

void Marcador_Combustivel::onStart() { ponteiro.reset(object().get<eng::RectTransform>()); }

void Marcador_Combustivel::onFrame() {
    eng::Transform& needle = ponteiro->transform();
    // The x and y of the world rotation's quaternion stand in for angles (0 for a flat dial).
    const eng::Quat q = needle.rotation();
    needle.setLocalEulerAngles({q.x, q.y, pontuacao_static::combustivel / -1.11f + ponteiroPosicao});
}
