// The localization component on a scene of labels with a real store file: the stored
// language, its texts, the flag, the language buttons and which labels an instance owns.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/core/scene_desc.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "menus/Idioma.h"
#include "state/shared_state.h"
#include "support/temp_files.h"

namespace {

// One world on the label scene, with its own store file and one Idioma instance whose two flags
// the test picks. Construction stores the earlier language, loads the scene and sets the flags,
// but runs no frame, so a test calls frame() before it looks at texts. The world is declared after
// the directory and reset in the destructor, so it is gone before the directory that holds its
// store file.
class Labels {
public:
    // `stored`: the "Idioma" a previous run left, or none.
    explicit Labels(std::optional<int> stored, bool menuPrincipal = true, bool menuJogo = true) {
        eng::debugLog().setEcho(nullptr);
        resetSharedState();
        if (stored) {
            // A separate store, flushed and closed at the end of this block, so the world below
            // finds the number in the file as a previous run would leave it.
            auto earlier = eng::openSqliteStore(file());
            earlier->setInt("Idioma", *stored);
            earlier->flush();
        }
        eng::WorldServices s;
        s.scenes = eng::createJsonSceneReader(std::string(FG_SOURCE_DIR) + "/content");
        s.store = eng::openSqliteStore(file());
        world = std::make_unique<eng::World>(std::move(s));
        // EXPECT because gtest's ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(world->loadSceneFileNow(FG_SOURCE_DIR "/tests/localization/scenes/rotulos.json"));
        Idioma& idioma = component();
        idioma.menuPrincipal = menuPrincipal;
        idioma.MenuJogo = menuJogo;
    }
    ~Labels() {
        world.reset();
        resetSharedState();
    }
    // The lookups here and below dereference what they find without a check, so the scene must
    // hold an active object of that name with that component.
    Idioma& component() const { return *world->find("Idioma")->get<Idioma>(); }
    const std::string& text(const std::string& label) const {
        return world->find("Tela/" + label)->get<eng::Text>()->text;
    }
    const std::string& flag() const { return world->find("Tela/Bandeira")->get<eng::Image>()->picture; }
    std::string file() const { return dir.file("progress.db"); }
    void frame() { world->frame(1.0 / 60); }

    fg::TempDir dir{"fg-idioma"};
    std::unique_ptr<eng::World> world;
};

// The expected result for one language. The first three messages and semCombustivel2 are checked
// against Idioma's static values, the flag against the picture, and the others against labels of
// the same name.
struct Language {
    int number;
    const char* flag;
    const char* vocePerdeu;
    const char* voceNaoPousou;
    const char* ParabensVoceConseguiu;
    const char* semCombustivel2;
    const char* semCombustivel1;
    const char* idioma;
    const char* moedasGratis;
    const char* proximo;
};

// Kept in order of number, without gaps, because tests pick a row as number - 1: French, 4, is
// kLanguages[3]. The strings are compared exactly, with their spelling, punctuation and line
// breaks.
const Language kLanguages[] = {
    {1, "flagBR", "Você perdeu!!!", "Você não pousou!!!", "Parabéns, você conseguiu!!!", "Sem Combustivel!",
     "Sem combustível!", "Idioma", "Moedas\nGratis", "Próximo"},
    {2, "flagUS", "You Crash!!!", "You did't land!!", "Congratulations, you did it!!!", "Without fuel!",
     "Without fuel!", "Language", "Free\nCoins", "Next"},
    {3, "flagES", "Tú perdiste!!!", "Usted no se posó!!!", "Enhorabuena, usted consiguió!!!", "Sin Combustible!",
     "Sin Combustible!", "Idioma", "Monedas\nGratis", "Siguiente"},
    {4, "flagFR", "Vous avez perdu!!!", "Vous ne l'avez pas atterrir!!!", "Félicitations, vous l'avez!!!",
     "Pas de carburant!", "Pas de carburant!", "Langue", "pièces\nlibres", "Suivant"},
};

// Needs an instance with MenuJogo on; without it the static messages stay unset and
// semCombustivel1 keeps its "-". An unset message compares unequal to the expected text, so it
// fails the check instead of crashing.
void expectShown(const Labels& l, const Language& lang) {
    EXPECT_EQ(Idioma::vocePerdeu, lang.vocePerdeu);
    EXPECT_EQ(Idioma::voceNaoPousou, lang.voceNaoPousou);
    EXPECT_EQ(Idioma::ParabensVoceConseguiu, lang.ParabensVoceConseguiu);
    EXPECT_EQ(Idioma::semCombustivel2, lang.semCombustivel2);
    EXPECT_EQ(l.text("semCombustivel1"), lang.semCombustivel1);
    EXPECT_EQ(l.text("idioma"), lang.idioma);
    EXPECT_EQ(l.text("moedasGratis"), lang.moedasGratis);
    EXPECT_EQ(l.text("proximo"), lang.proximo);
    EXPECT_EQ(l.flag(), lang.flag);
}

TEST(Localization, EachStoredLanguageShowsItsMessagesLabelsAndFlag) {
    for (const Language& lang : kLanguages) {
        SCOPED_TRACE(lang.number);
        Labels l(lang.number);
        l.frame();
        expectShown(l, lang);
        // Showing a valid language leaves its stored number as it was.
        EXPECT_EQ(l.world->store().getInt("Idioma"), lang.number);
    }
}

// A fresh installation and any number but 2, 3 and 4 mean Portuguese, and the first
// frame stores 1, which a normal quit makes durable.
TEST(Localization, AnAbsentOrOutOfRangeLanguageIsPortugueseAndBecomesOne) {
    // 0 and 5 sit just outside the valid range, -2 is a valid number with its sign turned, and 1
    // is the case that needs no correction.
    const std::optional<int> cases[] = {std::nullopt, 0, 7, -2, 5, 1};
    for (const auto& stored : cases) {
        SCOPED_TRACE(stored ? std::to_string(*stored) : "absent");
        Labels l(stored);
        l.frame();
        expectShown(l, kLanguages[0]);
        l.world->quit();
        // Read through a second store on the same file, so the 1 must have reached the disk and
        // not just the world's own store.
        EXPECT_EQ(eng::openSqliteStore(l.file())->getInt("Idioma"), 1);
    }
}

TEST(Localization, ALanguageButtonShowsItsTextsAtOnceAndTheChoiceHolds) {
    Labels l(std::nullopt);
    l.frame();
    // No frame runs between this call and the next three checks, so the call itself must change
    // the label, the flag and the stored number. The frame after them shows that the regular
    // update keeps French.
    l.component().Frances();
    EXPECT_EQ(l.text("idioma"), "Langue");
    EXPECT_EQ(l.flag(), "flagFR");
    EXPECT_EQ(l.world->store().getInt("Idioma"), 4);
    l.frame();
    expectShown(l, kLanguages[3]);
}

// Each instance sets the settings captions and the flag; its two flags decide the rest.
TEST(Localization, AnInstanceSetsOnlyTheGroupsItsFlagsOwn) {
    struct Case {
        bool menuPrincipal, menuJogo;
    };
    // Both flags on is the constructor's default, which the other tests cover.
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(std::to_string(c.menuPrincipal) + " " + std::to_string(c.menuJogo));
        Labels l(2, c.menuPrincipal, c.menuJogo);
        l.frame();
        EXPECT_EQ(l.text("ajustes"), "Settings");
        EXPECT_EQ(l.text("volumeSFX"), "SFX Volume");
        EXPECT_EQ(l.text("musica"), "Music Volume");
        EXPECT_EQ(l.text("idioma"), "Language");
        EXPECT_EQ(l.flag(), "flagUS");
        // A "-" is what a label still reads when the instance leaves it alone.
        EXPECT_EQ(l.text("avião"), c.menuPrincipal ? "Airplane" : "-");
        EXPECT_EQ(l.text("sairDoJogo"), c.menuPrincipal ? "Do you want quit the?" : "-");
        EXPECT_EQ(l.text("acelerar"), c.menuJogo ? "Throlle" : "-");
        EXPECT_EQ(l.text("semCombustivel1"), c.menuJogo ? "Without fuel!" : "-");
        // The message is static and outlives each world, so a value left over from an earlier test
        // would fail the cases without MenuJogo.
        EXPECT_EQ(Idioma::vocePerdeu.has_value(), c.menuJogo);
    }
}

// The texts are put up every frame: one written over elsewhere (same length or not, a
// message cleared) reads right again the next frame, with or without a language change.
TEST(Localization, TextsWrittenOverElsewhereReadRightTheNextFrame) {
    // The stored language is 2, so the first pass rewrites the texts with no language change and
    // the second combines the rewriting with a switch to 3.
    for (const int next : {2, 3}) {
        SCOPED_TRACE(next);
        Labels l(2);
        l.frame();
        l.world->find("Tela/idioma")->get<eng::Text>()->text = "Lenguage";     // same length
        l.world->find("Tela/proximo")->get<eng::Text>()->text = "";
        Idioma::vocePerdeu.reset();
        // Also as long as the right text, so comparing lengths alone would not notice it.
        Idioma::semCombustivel2 = "Without fuel?";
        l.world->store().setInt("Idioma", next);
        l.frame();
        // For 3 this is kLanguages[2], the Spanish row.
        expectShown(l, kLanguages[next - 1]);
    }
}

}  // namespace
