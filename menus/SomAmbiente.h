// The level's ambience: the loop on this object's audio source. It is an effect, so the
// effects slider sets its loudness (the music slider never does), the mute switch silences
// it like the engine, and it holds its place while the game is paused.
#pragma once

#include "engine/component.h"

class SomAmbiente : public eng::Component {
public:
    float nivel = 0.5f;   // its volume with the effects at full volume

    void onStart() override;
    void onFrame() override;

private:
    void follow();   // the settings of this frame: volume, mute, pause
};
