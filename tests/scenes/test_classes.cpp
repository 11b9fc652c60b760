/*
 * Registers the test components under the names that scene data uses for their fields and
 * operations. Each name is a string tied to a member pointer, so a member can be renamed freely,
 * but a changed string no longer matches the scenes and bindings that use it.
 */
#include "test_classes.h"

#include "engine/object.h"

// Only hits is a field; the last* members are written by the operations and read directly by
// tests.
FG_SCRIPT(Pinger) {
    c.field("hits", &Pinger::hits)
        .op("ping", &Pinger::ping)
        .op("count", &Pinger::count)
        .op("scale", &Pinger::scale)
        .op("say", &Pinger::say)
        .op("toggle", &Pinger::toggle);
}

// The base is given by its registered name, which must stay equal to the one above.
FG_SCRIPT(LoudPinger) { c.base("Pinger").field("volume", &LoudPinger::volume); }

FG_SCRIPT(Everything) {
    c.field("flag", &Everything::flag)
        .field("count", &Everything::count)
        .field("speed", &Everything::speed)
        .field("label", &Everything::label)
        .field("note", &Everything::note)
        .field("offset", &Everything::offset)
        .field("target", &Everything::target)
        .field("tint", &Everything::tint)
        .field("turn", &Everything::turn)
        .field("flags", &Everything::flags)
        .field("counts", &Everything::counts)
        .field("weights", &Everything::weights)
        .field("names", &Everything::names)
        .field("other", &Everything::other)
        .field("source", &Everything::source)
        .field("anchor", &Everything::anchor)
        .field("pinger", &Everything::pinger)
        .field("others", &Everything::others)
        .field("pingers", &Everything::pingers)
        .field("shape", &Everything::shape)
        .field("onPress", &Everything::onPress);
}
