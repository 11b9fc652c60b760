// Packs its textures into one atlas when it starts and keeps where each one went.
#pragma once

#include <vector>

#include "engine/atlas.h"
#include "engine/component.h"
#include "engine/pixel_rect.h"
#include "engine/ref.h"

class TESTE : public eng::Component {
public:
    std::vector<eng::Ref<eng::Texture>> atlasTextures;   // what to pack, in order
    std::vector<eng::PixelRect> rects;                    // where each one went; empty when it did not fit

    void onStart() override;
};
