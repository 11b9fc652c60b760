// The cross-promotion banner: one control opens the promoted game's store page (an
// address from the build's settings), another closes the banner.
#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"

class NovoJogo : public eng::Component {
public:
    eng::Ref<eng::Object> _banner;   // hidden by CloseBanner

    void GoToNewGame();
    void CloseBanner();
};
