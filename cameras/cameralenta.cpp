#include "cameras/cameralenta.h"

#include "engine/input.h"
#include "engine/registry.h"
#include "engine/world.h"

FG_SCRIPT(cameralenta) {}

void cameralenta::onFrame() {
    const eng::Input& in = world().input();
    // In this order, so with both held normal speed wins; with neither nothing changes.
    if (in.held(eng::Key::Digit1)) world().setTimeScale(0.1f);
    if (in.held(eng::Key::Digit2)) world().setTimeScale(1.f);
}
