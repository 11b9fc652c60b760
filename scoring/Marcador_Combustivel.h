// The fuel dial's needle: its turn about z follows the fuel level, 90.09 degrees from an
// empty tank to a full one.
#pragma once

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui.h"

class Marcador_Combustivel : public eng::Component {
public:
    float ponteiroPosicao = 0;              // the needle's z angle for an empty tank
    eng::Ref<eng::RectTransform> ponteiro;  // its own, fetched before the first frame

    void onStart() override;
    void onFrame() override;
};
