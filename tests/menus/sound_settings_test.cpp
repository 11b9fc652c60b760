// Sound settings and the music player through real scene files, a real store and the
// real UI sliders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/audio.h"
#include "engine/core/scene_desc.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "menus/AjusteSom.h"
#include "state/shared_state.h"
#include "support/temp_files.h"

namespace fs = std::filesystem;

namespace {

// The authored numbers differ from one another on purpose: music source 0.8, effects slider 0.7,
// music slider 0.6. A test can therefore tell from a volume alone whether it came from the source,
// a slider or the store. Level_01 and Level_02 are both written from this text, so moving between
// them brings in a second object tagged SoundTrack.
const char* kScene = R"({"objects": [
  {"name": "SoundTrack", "tag": "SoundTrack",
   "components": [{"class": "AudioSource", "clip": "musica", "loop": true, "playOnAwake": true, "volume": 0.8},
                  {"class": "TocarTrilha"}]},
  {"name": "Ajustes", "components": [{"class": "AjusteSom", "SliderSFX": "Painel/Efeitos", "SliderMusica": "Painel/Musica"}]},
  {"name": "Painel", "children": [
    {"name": "Efeitos", "components": [{"class": "RectTransform"}, {"class": "Slider", "value": 0.7,
       "onValueChanged": [{"target": "Ajustes", "call": "AjusteSom.VolumeSFX"}]}]},
    {"name": "Musica", "components": [{"class": "RectTransform"}, {"class": "Slider", "value": 0.6,
       "onValueChanged": [{"target": "Ajustes", "call": "AjusteSom.VolumeMusica"}]}]}
  ]}
]})";

// The flight scene's settings panel: the effects slider authored at its maximum, the
// music slider below it; an engine sound stands for every effect.
const char* kFlightPanel = R"({"objects": [
  {"name": "SoundTrack", "tag": "SoundTrack",
   "components": [{"class": "AudioSource", "clip": "musica", "loop": true, "playOnAwake": true, "volume": 0.8},
                  {"class": "TocarTrilha"}]},
  {"name": "Ajustes", "components": [{"class": "AjusteSom", "SliderSFX": "Painel/Efeitos", "SliderMusica": "Painel/Musica"}]},
  {"name": "Painel", "children": [
    {"name": "Efeitos", "components": [{"class": "RectTransform"}, {"class": "Slider", "value": 1,
       "onValueChanged": [{"target": "Ajustes", "call": "AjusteSom.VolumeSFX"}]}]},
    {"name": "Musica", "components": [{"class": "RectTransform"}, {"class": "Slider", "value": 0.45,
       "onValueChanged": [{"target": "Ajustes", "call": "AjusteSom.VolumeMusica"}]}]}
  ]},
  {"name": "Motor", "components": [{"class": "AudioSource", "clip": "motor", "loop": true}]},
  {"name": "Vento", "components": [{"class": "AudioSource", "clip": "vento", "loop": true}]},
  {"name": "Batida", "components": [{"class": "AudioSource", "clip": "crash"}]},
  {"name": "Som", "components": [{"class": "SomMotor", "somMotor": "Motor", "somVento": "Vento", "Crashing": "Batida"}]}
]})";

// Each test writes the scenes to a temporary folder and then calls open(), which builds a world on
// them. The volumes and the mute flag are statics of AjusteSom that outlive a world, so shared
// state is reset both before and after each test.
struct SoundSettings : ::testing::Test {
    SoundSettings() {
        eng::debugLog().setEcho(nullptr);
        resetSharedState();
        // The process id keeps test processes running side by side out of each other's folders.
        // Tests within one process reuse the same path, so the destructor has to remove it.
        root = fs::temp_directory_path() / ("fg-menus-" + std::to_string(::getpid()));
        fs::create_directories(root / "scenes");
        std::ofstream(root / "scenes" / "Level_01.json") << kScene;
        std::ofstream(root / "scenes" / "Level_02.json") << kScene;
        std::ofstream(root / "scenes" / "Level_03.json") << kFlightPanel;
    }
    ~SoundSettings() override {
        // The world goes first, while its scene folder and the shared state are still as it knew
        // them.
        world.reset();
        fs::remove_all(root);
        resetSharedState();
    }
    // Takes over the store, loads the scene and runs one frame, so callers see the state after
    // that first frame. The default store is created anew on each call. A second call destroys the
    // previous world, and references into it dangle.
    eng::World& open(std::unique_ptr<eng::Store> store = eng::openMemoryStore(), const char* scene = "Level_01") {
        eng::WorldServices s;
        s.scenes = eng::createJsonSceneReader(root.string());
        s.store = std::move(store);
        world = std::make_unique<eng::World>(std::move(s));
        EXPECT_TRUE(world->loadSceneNow(scene));
        world->frame(0.02);
        return *world;
    }
    // Needs an earlier open() and a path that exists: neither lookup is checked for null. The
    // reference is good only as long as the current world.
    eng::Slider& slider(const char* path) { return *world->find(path)->get<eng::Slider>(); }

    fs::path root;
    std::unique_ptr<eng::World> world;
};

TEST_F(SoundSettings, AnEmptyStorePlaysEffectsAtFullVolumeAndWritesNothing) {
    eng::World& w = open();
    // The effects slider shows 0.7 in this scene, so 1 proves that its authored value is not taken
    // as the volume.
    EXPECT_EQ(AjusteSom::SFXVolume, 1.f);
    EXPECT_EQ(AjusteSom::MusicaVolume, 1.f);
    // Asks for the key itself, since reading a value could not tell a missing entry from a
    // default.
    EXPECT_FALSE(w.store().has("SFXvolume"));
    EXPECT_FALSE(w.store().has("MusicaVolume"));
    EXPECT_FLOAT_EQ(w.find("SoundTrack")->get<eng::AudioSource>()->volume(), 0.8f) << "music keeps its authored volume";
}

TEST_F(SoundSettings, MovingTheSlidersAppliesAndSavesThem) {
    eng::World& w = open();
    // No frame runs between the move and the checks: the slider's notification must apply and save
    // the volume within this call.
    slider("Painel/Efeitos").setValue(0.5f);
    EXPECT_FLOAT_EQ(AjusteSom::SFXVolume, 0.5f);
    EXPECT_FLOAT_EQ(w.store().getFloat("SFXvolume"), 0.5f);
    slider("Painel/Musica").setValue(0.25f);
    EXPECT_FLOAT_EQ(w.find("SoundTrack")->get<eng::AudioSource>()->volume(), 0.25f);
    EXPECT_FLOAT_EQ(w.store().getFloat("MusicaVolume"), 0.25f);
}

TEST_F(SoundSettings, StoredVolumesComeBackThroughTheSliders) {
    auto store = eng::openMemoryStore();
    // Neither 0.5 nor 0.3 is authored anywhere in the scene, so a match can only come from the
    // store.
    store->setFloat("SFXvolume", 0.5f);
    store->setFloat("MusicaVolume", 0.3f);
    open(std::move(store));
    EXPECT_FLOAT_EQ(slider("Painel/Efeitos").value(), 0.5f);
    EXPECT_FLOAT_EQ(AjusteSom::SFXVolume, 0.5f);
    EXPECT_FLOAT_EQ(world->find("SoundTrack")->get<eng::AudioSource>()->volume(), 0.3f);
}

// A volume saved in one run comes back in the next whatever it is: also when the slider
// already shows it (or clamps it to what it shows) and so never notifies.
TEST_F(SoundSettings, EveryStoredVolumeIsShownAndPlayedOnTheNextRun) {
    // `stored` is written under both keys; `shown` is what both sliders and the volumes must then
    // read.
    struct Case {
        float stored, shown;
    };
    const Case cases[] = {
        {1, 1},        // the effects slider's authored value
        {0.45f, 0.45f},   // the music slider's authored value
        {4, 1},        // clamps to the effects slider's authored value
        {-3, 0},
        {0.5f, 0.5f},
        {0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stored " + std::to_string(c.stored));
        // Without this, the static volume left by the previous row could pass for a restored one.
        resetSharedState();
        fg::TempDir dir("fg-volumes");
        std::string file = dir.file("progress.db");
        {
            // The inner scope closes this store before the same file is opened again, as between
            // two runs of the game.
            auto earlier = eng::openSqliteStore(file);
            earlier->setFloat("SFXvolume", c.stored);
            earlier->setFloat("MusicaVolume", c.stored);
            earlier->flush();
        }
        eng::World& w = open(eng::openSqliteStore(file), "Level_03");
        w.frame(0.02);   // the effects pick the volume up in their own frame

        EXPECT_FLOAT_EQ(slider("Painel/Efeitos").value(), c.shown);
        EXPECT_FLOAT_EQ(AjusteSom::SFXVolume, c.shown);
        EXPECT_FLOAT_EQ(w.find("Motor")->get<eng::AudioSource>()->volume(), c.shown);
        EXPECT_FLOAT_EQ(slider("Painel/Musica").value(), c.shown);
        EXPECT_FLOAT_EQ(w.find("SoundTrack")->get<eng::AudioSource>()->volume(), c.shown);
        // Rows that clamp, 4 to 1 and -3 to 0, skip this check. For the others, the flush forces
        // out a pending write so that it would be counted.
        if (c.shown == c.stored) {
            w.store().flush();
            EXPECT_EQ(w.store().diskCommits(), 0) << "restoring a volume is not a change";
        }
        // The world is a fixture member and would outlive this row's temporary folder, so it lets
        // go of the store file here.
        world.reset();
    }
}

TEST_F(SoundSettings, QuittingWithZeroHeldWipesTheStore) {
    eng::World& w = open();
    w.store().setInt("Moedas", 40);
    w.input().keyDown(eng::Key::Digit0);
    w.quit();
    EXPECT_TRUE(w.store().all().empty());
}

TEST_F(SoundSettings, TheMusicPlayerSurvivesSceneLoadsAndLaterCopiesLeave) {
    eng::World& w = open();
    // Keeps hold of the first player across the load, to compare identity and not just the tag.
    eng::Ref<eng::Object> player(w.find("SoundTrack"));
    ASSERT_TRUE(w.scenes().load("Level_02"));
    w.frame(0.02);
    w.frame(0.02);
    std::vector<eng::Object*> players;
    w.findAllWithTag("SoundTrack", players);
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0], player.get()) << "the first player plays on";
    EXPECT_TRUE(player->get<eng::AudioSource>()->isPlaying());
    // The flag is static, so the player that came from the first scene must still pick it up in
    // its next frame.
    AjusteSom::silencio = true;
    w.frame(0.02);
    EXPECT_TRUE(player->get<eng::AudioSource>()->mute());
}

}  // namespace
