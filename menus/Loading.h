// The "Loading" scene's controller: loads the chosen scene asynchronously, once per
// entry, and shows the load's progress on a bar.
#pragma once

#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/scenes.h"
#include "engine/ui.h"
#include "state/shared_state.h"

class Loading : public eng::Component {
    std::shared_ptr<eng::AsyncLoad> Carregando;   // the load under way

public:
    eng::Ref<eng::Slider> progresso;              // the progress bar, 0 to 1

private:
    std::string cena;      // the scene to load
    bool inicie = false;   // the load has been started

public:
    void onStart() override;
    void onFrame() override;

    const std::shared_ptr<eng::AsyncLoad>& carregando() const { return Carregando; }
    const std::string& scene() const { return cena; }

private:
    void start();

    bool backToMenu = false;   // a failed load has sent the player back once
};
