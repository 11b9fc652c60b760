/*
 * Pushes turbina1 once per frame, with propulsao as the strength.
 */
#include "devtools/teste_vertical.h"

#include "engine/registry.h"
#include "engine/transform.h"

FG_SCRIPT(teste_vertical) {
    c.field("turbina1", &teste_vertical::turbina1)
        .field("turbina2", &teste_vertical::turbina2)
        .field("turbina3", &teste_vertical::turbina3)
        .field("turbina4", &teste_vertical::turbina4)
        .field("propulsao", &teste_vertical::propulsao);
}

// The axis is the body's, not this object's, so the push tilts with the body; a negative propulsao
// reverses it.
void teste_vertical::onFrame() { turbina1->addForce(turbina1->transform().up() * propulsao); }
