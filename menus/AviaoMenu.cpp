/*
 * Works once, at start; lacking either the rigid body or Center_Mass, it leaves the mass alone.
 */
#include "menus/AviaoMenu.h"

#include "engine/object.h"
#include "engine/registry.h"

FG_SCRIPT(AviaoMenu) { c.field("Center_Mass", &AviaoMenu::Center_Mass); }

void AviaoMenu::onStart() {
    Aviao.reset(object().get<eng::RigidBody>());
    if (Aviao && Center_Mass) Aviao->setCenterOfMass(Center_Mass->localPosition());
}
