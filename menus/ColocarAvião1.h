// Places the shop's selected aircraft: replaces the scene's "Avião" with a fresh copy of
// the template at the selected index, on whatever lies straight below the placer. Used in
// the menu to show the aircraft and in a flight scene to fly it.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/ref.h"
#include "state/shared_state.h"

class ColocarAvião1 : public eng::Component {
public:
    std::vector<eng::Ref<eng::Object>> aviaoPrefab;   // one template per index: the fleet
    eng::Ref<eng::Object> AviaoAtual;                 // the "Avião" found before placing
    eng::RaycastHit hit;                              // the last downward ray

    void onStart() override;
    void onFrame() override;

    // Runs before the first frame and whenever a selection changes.
    void colocar();

private:
    eng::Vec3 posicao{};
};
