// Hides the lock cover of every unlocked scenario in the scenario list, once per start.
#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"

class LiberarCenarioBotao : public eng::Component {
public:
    // The lock cover of the scenario of the same name.
    eng::Ref<eng::Object> Level_01;
    eng::Ref<eng::Object> Level_02;
    eng::Ref<eng::Object> Level_03;
    eng::Ref<eng::Object> Level_04;
    eng::Ref<eng::Object> Level_05;
    eng::Ref<eng::Object> Level_06;
    eng::Ref<eng::Object> Level_07;
    eng::Ref<eng::Object> Level_08;

    void onStart() override;
};
