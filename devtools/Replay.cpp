/*
 * Registers the three fields of Replay by name; no per-frame code goes with them.
 */
#include "devtools/Replay.h"

#include "engine/registry.h"

FG_SCRIPT(Replay) {
    c.field("replay", &Replay::replay)
        .field("gravarGameobject", &Replay::gravarGameobject)
        .field("position", &Replay::position);
}
