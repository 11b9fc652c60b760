/*
 * Decides at creation whether this player stays, by counting the objects tagged "SoundTrack", then
 * only keeps its mute in step with the sound settings.
 */
#include "menus/TocarTrilha.h"

#include "engine/audio.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "state/shared_state.h"

FG_SCRIPT(TocarTrilha) { c.field("SoundTrack", &TocarTrilha::SoundTrack); }

void TocarTrilha::onCreate() {
    std::vector<eng::Object*> players;
    world().findAllWithTag("SoundTrack", players);
    SoundTrack.assign(players.begin(), players.end());
    // One found player stays; a second makes this one go.
    if (players.size() < 2)
        world().keepAcrossLoads(&object());
    else
        world().destroy(&object());
}

void TocarTrilha::onFrame() {
    if (auto* source = object().get<eng::AudioSource>()) source->setMute(AjusteSom_static::silencio);
}
