// Loading scenes by name: the build list, immediate and asynchronous loads, objects kept
// across loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <chrono>
#include <fstream>
#include <thread>

#include "engine/core/scene_desc.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace fs = std::filesystem;

namespace {

// Starts a background load in its first frame and waits there until the file has been read
// (or failed to open): as quick a read as can be.
struct QuickLoad : eng::Component {
    // Static because the component is added without arguments: the test sets the scene name before
    // the frame and inspects the load afterwards. Both values outlive the object and the world, so
    // each use has to set the name and clear the load first.
    static inline std::string scene;
    static inline std::shared_ptr<eng::AsyncLoad> load;
    void onFrame() override {
        // Makes the start happen once. A load left over from an earlier case would also stop here,
        // and no new one would begin.
        if (load) return;
        load = world().scenes().loadAsync(scene);
        // Blocking here takes thread timing out of the test: by the time this frame reaches its
        // end, the reading is over.
        world().scenes().awaitRead();
    }
};

}  // namespace

FG_SCRIPT(QuickLoad) {}

namespace {

// Gives each test a fresh world over a content root with two scenes: Level_01 with one tagged
// object, and Level_02 with 2000 objects, large enough for progress to be observed. Other levels
// have no file unless a test writes one.
struct SceneLoading : ::testing::Test {
    SceneLoading() {
        eng::debugLog().setEcho(nullptr);
        // The log exists outside any world, so entries from an earlier test would otherwise be
        // counted in this one.
        eng::debugLog().clear();
        root = fs::temp_directory_path() / ("fg-scenes-" + std::to_string(::getpid()));
        fs::create_directories(root / "scenes");
        write("Level_01", R"({"objects": [{"name": "Pista", "tag": "aeroporto"}]})");
        std::string many = R"({"objects": [)";
        // The comma goes before every entry but the first, since JSON allows no trailing comma: 0
        // gives {"name": "Arvore0"} and 1 gives ,{"name": "Arvore1"}.
        for (int i = 0; i < 2000; ++i) many += std::string(i ? "," : "") + R"({"name": "Arvore)" + std::to_string(i) + R"("})";
        many += "]}";
        write("Level_02", many);
        eng::WorldServices s;
        s.scenes = eng::createJsonSceneReader(root.string());
        world = std::make_unique<eng::World>(std::move(s));
    }
    ~SceneLoading() override {
        // Members are destroyed only after this body has run, so without the explicit reset the
        // world and its reader would still exist while their files are being removed.
        world.reset();
        fs::remove_all(root);
    }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(root / "scenes" / (name + ".json")) << text;
    }
    fs::path root;
    std::unique_ptr<eng::World> world;
};

// Positions count from zero, so the last of the 11 scenes is at 10. Level_01 at 3 follows Tutorial
// at 2. The lookup by name is static and needs no loaded scene.
TEST_F(SceneLoading, BuildListNamesAndPositions) {
    EXPECT_EQ(world->scenes().sceneCount(), 11);
    EXPECT_EQ(eng::Scenes::buildIndexOf("Menu"), 0);
    EXPECT_EQ(eng::Scenes::buildIndexOf("Tutorial"), 2);
    EXPECT_EQ(eng::Scenes::buildIndexOf("Level_08"), 10);
    ASSERT_TRUE(world->loadSceneNow("Level_01"));
    EXPECT_EQ(world->scenes().activeName(), "Level_01");
    EXPECT_EQ(world->scenes().activeBuildIndex(), 3);
}

TEST_F(SceneLoading, NamesOutsideTheBuildAreRefusedWithALogLine) {
    ASSERT_TRUE(world->loadSceneNow("Level_01"));
    EXPECT_FALSE(world->scenes().load("Level_99"));
    EXPECT_FALSE(world->scenes().load("../../etc/passwd"));
    // Runs a frame so that a refused request that had been queued anyway would show up as a
    // changed active scene.
    world->frame(0.02);
    EXPECT_EQ(world->scenes().activeName(), "Level_01");
    EXPECT_EQ(eng::debugLog().entries().size(), 2u);
}

TEST_F(SceneLoading, ALoadRequestedInAFrameHappensAtItsEndAndKeepsMarkedObjects) {
    ASSERT_TRUE(world->loadSceneNow("Level_01"));
    auto& music = world->createObject("SoundTrack");
    world->keepAcrossLoads(&music);
    // A Ref tests false once its object is gone, whereas a plain pointer kept across the load
    // would dangle.
    eng::Ref<eng::Object> pista(world->find("Pista"));
    ASSERT_TRUE(world->scenes().load("Level_02"));
    EXPECT_EQ(world->scenes().activeName(), "Level_01") << "nothing changes before the frame ends";
    world->frame(0.02);
    EXPECT_EQ(world->scenes().activeName(), "Level_02");
    EXPECT_FALSE(pista);
    EXPECT_NE(world->find("SoundTrack"), nullptr);
    // The last of the 2000 objects, so finding it shows the list was created to its end.
    EXPECT_NE(world->find("Arvore1999"), nullptr);
}

TEST_F(SceneLoading, AsynchronousLoadReportsProgressAndCompletes) {
    ASSERT_TRUE(world->loadSceneNow("Level_01"));
    auto load = world->scenes().loadAsync("Level_02");
    ASSERT_TRUE(load);
    float last = 0;
    int frames = 0;
    // Parsing runs on another thread in real time: give it up to five seconds.
    while (!load->isDone() && frames < 5000) {
        // The frame step below is only simulated time; this sleep is what gives the reading thread
        // real time to advance.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        float p = load->progress();
        // Progress may stand still between frames but must not fall, or a loading bar would jump
        // backwards.
        EXPECT_GE(p, last);
        EXPECT_LE(p, 1.f);
        last = p;
        world->frame(1.0 / 60);
        ++frames;
    }
    ASSERT_TRUE(load->isDone());
    EXPECT_FLOAT_EQ(load->progress(), 1.f);
    EXPECT_EQ(world->scenes().activeName(), "Level_02");
    EXPECT_EQ(world->find("Pista"), nullptr);
    EXPECT_NE(world->find("Arvore0"), nullptr);
}

// However fast the reader, a load ends at the end of the frame after the one that started it,
// so a loading screen's frames are the same on every run, a missing file's included.
TEST_F(SceneLoading, AQuickReadEndsAfterTheFrameThatStartedIt) {
    struct Case {
        const char* scene;
        bool exists;
    };
    // Level_05 is accepted by name although the fixture wrote no file for it, so its load starts
    // and then fails. Both outcomes must take the same number of frames.
    for (Case c : {Case{"Level_02", true}, Case{"Level_05", false}}) {
        SCOPED_TRACE(c.scene);
        ASSERT_TRUE(world->loadSceneNow("Level_01"));
        QuickLoad::scene = c.scene;
        // Without this the second case would find the first case's load still set, and the
        // component would start nothing.
        QuickLoad::load.reset();
        // Created after the immediate load, because loading a scene removes objects that are not
        // marked to be kept.
        world->createObject("Carregamento").add<QuickLoad>();
        world->frame(1.0 / 60);
        ASSERT_TRUE(QuickLoad::load);
        // The read has already ended inside this frame, yet neither outcome may be visible until
        // the next one.
        EXPECT_FALSE(QuickLoad::load->isDone() || QuickLoad::load->failed()) << "ended in the frame it started";
        EXPECT_EQ(world->scenes().activeName(), "Level_01");
        world->frame(1.0 / 60);
        EXPECT_EQ(QuickLoad::load->isDone(), c.exists);
        EXPECT_EQ(QuickLoad::load->failed(), !c.exists);
        EXPECT_EQ(world->scenes().activeName(), c.exists ? c.scene : "Level_01");
    }
    // The static would otherwise hold the load beyond the life of this test's world.
    QuickLoad::load.reset();
}

TEST_F(SceneLoading, AsynchronousLoadOfABrokenSceneLeavesTheActiveOne) {
    // Well-formed JSON that names an unknown component class, so the failure comes from
    // interpreting the content and not from opening or parsing the file.
    write("Level_03", R"({"objects": [{"name": "X", "components": [{"class": "Nope"}]}]})");
    ASSERT_TRUE(world->loadSceneNow("Level_01"));
    auto load = world->scenes().loadAsync("Level_03");
    // A failed load does not report itself done, so the loop runs a fixed 200 frames, at least 0.4
    // seconds of real time.
    for (int i = 0; i < 200; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        world->frame(1.0 / 60);
    }
    EXPECT_FALSE(load->isDone());
    EXPECT_EQ(world->scenes().activeName(), "Level_01");
    bool named = false;
    // Any one entry naming the file is enough; its position and the rest of its wording are left
    // open.
    for (const auto& e : eng::debugLog().entries()) named |= e.text.find("Level_03.json") != std::string::npos;
    EXPECT_TRUE(named);
}

}  // namespace

namespace {

// The loading screen's bar follows the reader: the parsed text first, then each root object.
TEST_F(SceneLoading, ReadingReportsItsProgressRisingToOne) {
    // A reader used without a world, so the callback runs during the call and the list is complete
    // when it returns.
    auto reader = eng::createJsonSceneReader(root.string());
    std::vector<float> seen;
    std::string error;
    ASSERT_TRUE(reader->readSceneReporting("Level_02", error, [&](float p) { seen.push_back(p); })) << error;
    ASSERT_GE(seen.size(), 2000u);
    EXPECT_GT(seen.front(), 0.f);
    EXPECT_EQ(seen.back(), 1.f);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // If the text takes a share s, the middle report is near s + (1 - s) / 2: a share of 0.2 gives
    // 0.6. The bounds 0.5 and 0.7 therefore allow a share between 0 and 0.4.
    const float half = seen[seen.size() / 2];
    EXPECT_GT(half, 0.5f);
    EXPECT_LT(half, 0.7f) << "half the objects read is about half of what is left after the text";

    seen.clear();
    // This test writes no Level_03, so the read fails before there is anything to report.
    EXPECT_FALSE(reader->readSceneReporting("Level_03", error, [&](float p) { seen.push_back(p); }));
    EXPECT_TRUE(seen.empty()) << "a file that cannot be read moves nothing";
}

}  // namespace
