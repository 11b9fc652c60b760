// The music player: one survives scene loads, so the music plays on; later copies
// remove themselves.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"

class TocarTrilha : public eng::Component {
public:
    std::vector<eng::Ref<eng::Object>> SoundTrack;   // music players found when created

    void onCreate() override;
    void onFrame() override;
};
