#include "cameras/CameraMenu.h"

#include "engine/math.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/transform.h"
#include "engine/world.h"

FG_SCRIPT(CameraMenu) {
    c.field("Waypoint", &CameraMenu::Waypoint)
        .field("foco", &CameraMenu::foco)
        .field("i", &CameraMenu::i)
        .field("velocidade", &CameraMenu::velocidade);
}

void CameraMenu::onStep() {
    if (i >= int(Waypoint.size())) i = 0;
    // No tour (or a point gone): the camera holds still, it does not even turn.
    if (Waypoint.empty() || i < 0 || !Waypoint[size_t(i)]) return;
    eng::Transform& self = transform();
    const eng::Vec3 goal = Waypoint[size_t(i)]->position();
    self.setPosition(eng::moveTowards(self.position(), goal, world().deltaTime() * float(velocidade)));
    if (foco) self.lookAt(foco->position());
}

// Any waypoint touched counts, not only the one approached: the index follows contacts.
void CameraMenu::onTriggerEnter(eng::Collider& other) {
    if (other.object().compareTag("waypoint")) ++i;
}
