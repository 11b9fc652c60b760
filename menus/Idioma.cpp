/*
 * Puts the interface into one of four languages, numbered 1 to 4: Portuguese, English, Spanish and
 * French. The number lives in the store under "Idioma"; onFrame reads it and has show write the
 * matching row of kTexts into the labels and shared messages. A language button goes through the
 * same show, so its texts change at once and later frames find the new number in the store.
 */
#include "menus/Idioma.h"

#include <string_view>

#include "engine/registry.h"
#include "engine/store.h"
#include "engine/world.h"

// Scene files name these strings, to fill a field or to call an op, so a string has to stay as it
// is even when its member is renamed.
FG_SCRIPT(Idioma) {
    c.field("bandeira", &Idioma::bandeira)
        .field("icone", &Idioma::icone)
        .field("menuPrincipal", &Idioma::menuPrincipal)
        .field("MenuJogo", &Idioma::MenuJogo)
        .field("voar", &Idioma::voar)
        .field("cenario", &Idioma::cenario)
        .field("avião", &Idioma::avião)
        .field("moedasGratis", &Idioma::moedasGratis)
        .field("sairDoJogo", &Idioma::sairDoJogo)
        .field("ajustes", &Idioma::ajustes)
        .field("volumeSFX", &Idioma::volumeSFX)
        .field("musica", &Idioma::musica)
        .field("idioma", &Idioma::idioma)
        .field("acelerar", &Idioma::acelerar)
        .field("frear", &Idioma::frear)
        .field("boost", &Idioma::boost)
        .field("menu", &Idioma::menu)
        .field("reiniciar", &Idioma::reiniciar)
        .field("proximo", &Idioma::proximo)
        .field("ganheDobro", &Idioma::ganheDobro)
        .field("semCombustivel1", &Idioma::semCombustivel1)
        .op("Portugues", &Idioma::Portugues)
        .op("Ingles", &Idioma::Ingles)
        .op("Espanhol", &Idioma::Espanhol)
        .op("Frances", &Idioma::Frances);
}

namespace {

// One language's texts, in the order of the labels they go to.
struct Texts {
    // The rows of kTexts fill these members by position, not by name, so a member added or moved
    // here needs the same change in all four rows. The views point at string literals, which last
    // as long as the program, so nothing is copied or owned.
    std::string_view ajustes, volumeSFX, musica, idioma;
    std::string_view voar, cenario, aviao, moedasGratis, sairDoJogo;
    std::string_view acelerar, frear, boost, menu, reiniciar, proximo, ganheDobro;
    std::string_view vocePerdeu, voceNaoPousou, ParabensVoceConseguiu, semCombustivel2;
    std::string_view semCombustivel1;
};

// Written as the game has always shown them, slips included.
constexpr Texts kTexts[4] = {
    {"Ajustes", "Volume SFX", "Volume Música", "Idioma",
     "Voar", "Cenário", "Avião", "Moedas\nGratis", "Você quer sair do jogo",
     "Acelerar", "Frear", "Turbo", "Menu", "Reiniciar", "Próximo", "Ganhe o Dobro!!",
     "Você perdeu!!!", "Você não pousou!!!", "Parabéns, você conseguiu!!!", "Sem Combustivel!",
     "Sem combustível!"},
    {"Settings", "SFX Volume", "Music Volume", "Language",
     "Fly", "Scenery", "Airplane", "Free\nCoins", "Do you want quit the?",
     "Throlle", "Brake", "Boost", "Menu", "Restart", "Next", "Earn Double!!",
     "You Crash!!!", "You did't land!!", "Congratulations, you did it!!!", "Without fuel!",
     "Without fuel!"},
    {"Ajustes", "Volumen SFX", "Volumen Música", "Idioma",
     "Volar", "Escenario", "Avión", "Monedas\nGratis", "Quieres salir del juego?",
     "Acelerar", "Freno", "Turbo", "Menú", "Reiniciar", "Siguiente", "Gane el doble!!",
     "Tú perdiste!!!", "Usted no se posó!!!", "Enhorabuena, usted consiguió!!!", "Sin Combustible!",
     "Sin Combustible!"},
    {"ajustements", "Volume SFX", "Volume Música", "Langue",
     "voler", "paysage", "avion", "pièces\nlibres", "Voulez-vous quitter le jeu?",
     "Accélérer", "Frein", "Turbo", "Menu", "Recommencer", "Suivant", "Win Double!!",
     "Vous avez perdu!!!", "Vous ne l'avez pas atterrir!!!", "Félicitations, vous l'avez!!!",
     "Pas de carburant!", "Pas de carburant!"},
};

// Applied every frame, so that a text written over elsewhere is put right at once; one
// that already reads so is left alone (comparing is cheaper than copying).
void put(eng::Ref<eng::Text>& label, std::string_view text) {
    // A label the scene left unset is skipped.
    if (eng::Text* t = label.get(); t && t->text != text) t->text.assign(text);
}

// A shared message may not hold a text yet; the first call creates it, and later ones rewrite it
// only when it differs.
void put(game_state::Text& message, std::string_view text) {
    if (!message)
        message.emplace(text);
    else if (*message != text)
        message->assign(text);
}

}  // namespace

// A stored number outside 2 to 4 counts as Portuguese and is corrected in the store: 7 becomes 1
// on this frame, and from the next frame on stored equals language.
void Idioma::onFrame() {
    const int stored = world().store().getInt("Idioma");
    const int language = stored >= 2 && stored <= 4 ? stored : 1;
    // Writing back the very value stored is no change to the store.
    show(language, stored != language);
}

void Idioma::Portugues() { apply(1); }
void Idioma::Ingles() { apply(2); }
void Idioma::Espanhol() { apply(3); }
void Idioma::Frances() { apply(4); }

// A button's choice is stored without comparing it first; otherwise the next onFrame would bring
// the old language back.
void Idioma::apply(int language) { show(language, true); }

// Expects language from 1 to 4, which both callers ensure, since the kTexts row is taken without a
// check.
void Idioma::show(int language, bool store) {
    if (store) world().store().setInt("Idioma", language);
    // The flag list may be shorter than the language list. With three icons, language 3 shows
    // icone[2], while language 4 leaves the current picture in place.
    if (bandeira && size_t(language) <= icone.size()) bandeira->picture.assign(icone[size_t(language - 1)]);

    const Texts& t = kTexts[language - 1];
    put(ajustes, t.ajustes);
    put(volumeSFX, t.volumeSFX);
    put(musica, t.musica);
    put(idioma, t.idioma);
    // The two groups are independent: a scene that sets only menuPrincipal gets the menu labels,
    // and one that sets only MenuJogo gets the flight labels and messages. The four labels above
    // are tried either way.
    if (menuPrincipal) {
        put(voar, t.voar);
        put(cenario, t.cenario);
        put(avião, t.aviao);
        put(moedasGratis, t.moedasGratis);
        put(sairDoJogo, t.sairDoJogo);
    }
    if (MenuJogo) {
        put(acelerar, t.acelerar);
        put(frear, t.frear);
        put(boost, t.boost);
        put(menu, t.menu);
        put(reiniciar, t.reiniciar);
        put(proximo, t.proximo);
        put(ganheDobro, t.ganheDobro);
        put(vocePerdeu, t.vocePerdeu);
        put(voceNaoPousou, t.voceNaoPousou);
        put(ParabensVoceConseguiu, t.ParabensVoceConseguiu);
        put(semCombustivel2, t.semCombustivel2);
        put(semCombustivel1, t.semCombustivel1);
    }
}
