// Slow motion from the keyboard: digit 1 slows the game to a tenth, digit 2 restores it.
#pragma once

#include "engine/component.h"

class cameralenta : public eng::Component {
public:
    void onFrame() override;
};
