// Localization: puts the chosen language's texts on the scene's labels and into the four
// class-wide outcome messages. The language lives in the store key "Idioma" and is
// re-applied every frame, so a choice holds in every scene from the frame it is made.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui.h"
#include "state/shared_state.h"

class Idioma : public eng::Component, public Idioma_static {
public:
    eng::Ref<eng::Image> bandeira;      // shows the current language's flag
    std::vector<std::string> icone;     // flag pictures: Portuguese, English, Spanish, French
    bool menuPrincipal = false;         // also owns the main-menu labels
    bool MenuJogo = false;              // also owns the flight labels and the outcome messages
    // Main menu.
    eng::Ref<eng::Text> voar;
    eng::Ref<eng::Text> cenario;
    eng::Ref<eng::Text> avião;
    eng::Ref<eng::Text> moedasGratis;
    eng::Ref<eng::Text> sairDoJogo;
    // Settings panel.
    eng::Ref<eng::Text> ajustes;
    eng::Ref<eng::Text> volumeSFX;
    eng::Ref<eng::Text> musica;
    eng::Ref<eng::Text> idioma;
    // Flight screen.
    eng::Ref<eng::Text> acelerar;
    eng::Ref<eng::Text> frear;
    eng::Ref<eng::Text> boost;
    eng::Ref<eng::Text> menu;
    eng::Ref<eng::Text> reiniciar;
    eng::Ref<eng::Text> proximo;
    eng::Ref<eng::Text> ganheDobro;
    eng::Ref<eng::Text> semCombustivel1;

    void onFrame() override;

    // The language buttons.
    void Portugues();
    void Ingles();
    void Espanhol();
    void Frances();

private:
    void apply(int language);
    // Puts the language's texts up, and writes its number to the store when asked.
    void show(int language, bool store);
};
