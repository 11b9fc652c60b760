/*
 * On each step draws a random height for every box and sets its scale part of the way from flat to
 * that height.
 */
#include "devtools/teste_jitter.h"

#include "engine/math.h"
#include "engine/registry.h"
#include "engine/transform.h"

FG_SCRIPT(teste) {
    c.field("box1", &teste::box1)
        .field("box2", &teste::box2)
        .field("box3", &teste::box3)
        .field("box4", &teste::box4)
        .field("box5", &teste::box5);
}

float teste::random01() {
    constexpr unsigned kSteps = 1u << 24;   // exact in a float, 1 included
    return float(std::uniform_int_distribution<unsigned>(0, kSteps)(random_)) / float(kSteps);
}

void teste::onStep() {
    for (eng::Ref<eng::Object>* box : {&box1, &box2, &box3, &box4, &box5}) {
        // Drawn before the null check, so an unset box uses up a number too.
        const float r = random01();
        // Starts from the flat vector, not from the box's present scale, so steps do not add up.
        if (eng::Object* o = box->get())
            o->transform().setLocalScale(eng::slerp(eng::Vec3{0.5f, 0, 0.5f}, eng::Vec3{0.5f, r, 0.5f}, 0.1f));
    }
}
