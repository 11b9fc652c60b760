// Frame order and component lifecycle through a real World.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/render_frame.h"
#include "engine/registry.h"
#include "engine/renderer.h"
#include "engine/world.h"
#include "support/alloc_counter.h"

namespace {

std::vector<std::string> journal;

class Recorder : public eng::Component {
public:
    std::string label = "r";
    void onCreate() override { journal.push_back(label + ".create"); }
    void onStart() override { journal.push_back(label + ".start"); }
    void onStep() override { journal.push_back(label + ".step"); }
    void onFrame() override { journal.push_back(label + ".frame"); }
    void onVisible() override { journal.push_back(label + ".visible"); }
    void onInvisible() override { journal.push_back(label + ".invisible"); }
    void onQuit() override { journal.push_back(label + ".quit"); }
};

// Spawns a Recorder the first frame it runs, and destroys its own object the next.
class Spawner : public eng::Component {
public:
    int frames = 0;
    void onFrame() override {
        ++frames;
        if (frames == 1) {
            auto& o = world().createObject("spawned");
            auto& r = o.add<Recorder>();
            r.label = "child";
            journal.push_back("spawned");
        }
    }
};

// Counts its work and allocates nothing doing it (an effect waiting in a pool).
class Tally : public eng::Component {
public:
    int starts = 0, steps = 0, frames = 0;
    void onStart() override { ++starts; }
    void onStep() override { ++steps; }
    void onFrame() override { ++frames; }
};

// Switches another object on when its own goes away, or off and on again.
class Revealer : public eng::Component {
public:
    eng::Ref<eng::Object> target;
    bool again = false;
    void onDeactivated() override {
        if (!target) return;
        if (again) target->setActive(false);
        target->setActive(true);
    }
};

// Only has created and first-frame work: must still get its first-frame call.
class StartOnly : public eng::Component {
public:
    void onStart() override { journal.push_back("startonly.start"); }
};

}  // namespace

// Counts the host-side activation hook.
class ActivationCounter : public eng::Component {
public:
    int activations = 0;
    void onActivated() override { ++activations; }
};

FG_SCRIPT(Recorder) { c.field("label", &Recorder::label); }
FG_SCRIPT(ActivationCounter) {}
FG_SCRIPT(Spawner) {}
FG_SCRIPT(Revealer) {}
FG_SCRIPT(StartOnly) {}
FG_SCRIPT(Tally) {}

namespace {

struct WorldTest : ::testing::Test {
    WorldTest() : world(eng::WorldServices{}) {
        journal.clear();
        eng::debugLog().setEcho(nullptr);
    }
    Recorder& recorder(const char* name, const char* label) {
        auto& o = world.createObject(name);
        auto& r = o.add<Recorder>();
        r.label = label;
        journal.clear();
        return r;
    }
    eng::World world;
};

TEST_F(WorldTest, CreatedRunsAtOnceFirstFrameBeforeFirstStep) {
    auto& o = world.createObject("a");
    o.add<Recorder>();
    EXPECT_EQ(journal, (std::vector<std::string>{"r.create"}));
    journal.clear();
    world.frame(0.02);   // one step, then the frame
    EXPECT_EQ(journal, (std::vector<std::string>{"r.start", "r.step", "r.frame"}));
}

TEST_F(WorldTest, StepsThenFramesInCreationOrder) {
    recorder("a", "a");
    recorder("b", "b");
    world.frame(0.02);
    journal.clear();
    world.frame(0.04);   // two steps
    EXPECT_EQ(journal, (std::vector<std::string>{"a.step", "b.step", "a.step", "b.step", "a.frame", "b.frame"}));
}

TEST_F(WorldTest, TimeStepIsFixedInStepsAndFrameDurationInFrames) {
    struct Probe : eng::Component {};
    recorder("a", "a");
    world.frame(0.05);
    EXPECT_FLOAT_EQ(world.deltaTime(), 0.05f);
    EXPECT_EQ(world.stepCount(), 2);
    EXPECT_NEAR(world.time(), 0.05f, 1e-6);
    world.setTimeScale(0);
    world.frame(0.05);
    EXPECT_EQ(world.stepCount(), 2);
    EXPECT_FLOAT_EQ(world.deltaTime(), 0.f);
}

TEST_F(WorldTest, DisabledComponentSkipsWorkAndStartsWhenEnabled) {
    Recorder& r = recorder("a", "a");
    r.setEnabled(false);
    world.frame(0.02);
    EXPECT_TRUE(journal.empty()) << "no renderer, so no visibility notifications either";
    journal.clear();
    r.setEnabled(true);
    world.frame(0.02);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.start", "a.step", "a.frame"}));
}

// Pools switch their effects on for the first time mid-game, frame after frame.
TEST_F(WorldTest, SwitchedOnForTheFirstTimeMidGameAllocatesNothing) {
    std::vector<Tally*> pool;
    for (int i = 0; i < 4; ++i) {
        Tally& t = world.createObject("effect").add<Tally>();
        t.setEnabled(i == 0);
        pool.push_back(&t);
    }
    for (int i = 0; i < 3; ++i) world.frame(0.02);
    ASSERT_EQ(pool[0]->starts, 1);
    for (size_t i = 1; i < pool.size(); ++i) {
        pool[i - 1]->setEnabled(false);   // back in the pool: its place in the lists is free
        world.frame(0.02);
        const long long before = fg::allocationCount();
        pool[i]->setEnabled(true);
        world.frame(0.02);
        EXPECT_EQ(fg::allocationCount() - before, 0) << "effect " << i;
        EXPECT_EQ(pool[i]->starts, 1);
        EXPECT_EQ(pool[i]->steps, 1);
        EXPECT_EQ(pool[i]->frames, 1);
    }
}

TEST_F(WorldTest, SpawnedObjectsActFromTheNextFrame) {
    auto& o = world.createObject("spawner");
    o.add<Spawner>();
    world.frame(0.02);
    EXPECT_EQ(journal, (std::vector<std::string>{"r.create", "spawned"})) << "created work runs inside add(), before the label is set"; //);
    journal.clear();
    world.frame(0.02);
    EXPECT_EQ(journal, (std::vector<std::string>{"child.start", "child.step", "child.frame"}));
}

TEST_F(WorldTest, StartOnlyComponentsGetFirstFrameWork) {
    world.createObject("s").add<StartOnly>();
    world.frame(0.001);   // no step this frame
    EXPECT_EQ(journal, (std::vector<std::string>{"startonly.start"}));
}

TEST_F(WorldTest, InactiveObjectsAreCreatedWhenFirstActivated) {
    auto& parent = world.createObject("p");
    parent.setActive(false);
    auto& child = world.createObject("c", &parent.transform());
    child.add<Recorder>();
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(child.activeInHierarchy());
    world.frame(0.02);
    EXPECT_TRUE(journal.empty());
    parent.setActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"r.create"}));
    parent.setActive(false);
    parent.setActive(true);
    EXPECT_EQ(journal.size(), 1u) << "created runs once";
}

TEST_F(WorldTest, AddingAComponentActivatesOnlyTheNewOne) {
    auto& o = world.createObject("o");
    auto& first = o.add<ActivationCounter>();
    auto& second = o.add<ActivationCounter>();
    o.add<Recorder>();
    EXPECT_EQ(first.activations, 1);
    EXPECT_EQ(second.activations, 1);
    o.setActive(false);
    o.setActive(true);
    EXPECT_EQ(first.activations, 2);
    EXPECT_EQ(journal, (std::vector<std::string>{"r.create"})) << "created work once";
}

TEST_F(WorldTest, DestroyHappensAtEndOfFrameAndRefsGoNull) {
    auto& o = world.createObject("gone");
    auto& child = world.createObject("kid", &o.transform());
    eng::Ref<eng::Object> ref(&o), kidRef(&child);
    world.destroy(&o);
    EXPECT_TRUE(ref) << "still readable until the frame ends";
    world.frame(0.02);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(kidRef);
    EXPECT_EQ(world.find("gone"), nullptr);
    EXPECT_EQ(world.find("kid"), nullptr);
}

TEST_F(WorldTest, DelayedDestroyFollowsGameTime) {
    auto& o = world.createObject("later");
    eng::Ref<eng::Object> ref(&o);
    world.destroy(&o, 0.7f);
    for (int i = 0; i < 41; ++i) world.frame(1.0 / 60);   // 0.683 s
    EXPECT_TRUE(ref);
    world.frame(1.0 / 60);
    world.frame(1.0 / 60);
    EXPECT_FALSE(ref);
}

TEST_F(WorldTest, QuitRunsEveryQuitWorkThenFlushes) {
    recorder("a", "a");
    world.store().setInt("Moedas", 5);
    world.quit();
    EXPECT_EQ(journal, (std::vector<std::string>{"a.quit"}));
}

TEST_F(WorldTest, VisibilityFromCameraFrustum) {
    auto& cam = world.createObject("cam");
    cam.add<eng::Camera>();
    auto& ahead = world.createObject("ahead");
    eng::MeshDesc box;
    box.shape = eng::MeshDesc::Shape::Box;
    ahead.transform().setPosition({0, 0, 20});
    ahead.add<eng::MeshRenderer>().setMesh(box);
    ahead.add<Recorder>().label = "ahead";
    auto& behind = world.createObject("behind");
    behind.transform().setPosition({0, 0, -20});
    behind.add<eng::MeshRenderer>().setMesh(box);
    behind.add<Recorder>().label = "behind";
    journal.clear();
    world.frame(0.001);
    EXPECT_EQ(journal, (std::vector<std::string>{"ahead.start", "behind.start", "ahead.frame", "behind.frame",
                                                 "ahead.visible", "behind.invisible"}));
    journal.clear();
    cam.transform().setEulerAngles({0, 180, 0});   // turn round
    world.frame(0.001);
    EXPECT_EQ(journal, (std::vector<std::string>{"ahead.frame", "behind.frame", "ahead.invisible", "behind.visible"}));
}

// Visibility costs only where something listens: a renderer with no listener on its
// object is left out of the pass (its mesh is never built headless), yet still answers
// whether it is seen; a listener that comes later, or a copy made at run time, hears
// what a listener always has.
struct VisibilityTest : WorldTest {
    VisibilityTest() { camera.add<eng::Camera>(); }
    eng::Object& drawn(const char* name, eng::Vec3 at) {
        auto& o = world.createObject(name);
        o.transform().setPosition(at);
        eng::MeshDesc box;
        box.shape = eng::MeshDesc::Shape::Box;
        o.add<eng::MeshRenderer>().setMesh(box);
        return o;
    }
    eng::Object& camera = world.createObject("cam");
};

TEST_F(VisibilityTest, ARendererNobodyListensToIsLeftOutOfThePass) {
    auto& scenery = drawn("scenery", {0, 0, 20});
    auto& listened = drawn("listened", {0, 0, 25});
    listened.add<Recorder>().label = "listened";
    journal.clear();
    for (int i = 0; i < 3; ++i) world.frame(0.001);
    EXPECT_FALSE(scenery.get<eng::MeshRenderer>()->meshBuilt());
    EXPECT_TRUE(listened.get<eng::MeshRenderer>()->meshBuilt());
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "listened.visible"), 1);
    // Asked, it still knows it is in view, and out of view once the camera turns.
    EXPECT_TRUE(scenery.get<eng::MeshRenderer>()->isVisible());
    camera.transform().setEulerAngles({0, 180, 0});
    world.frame(0.001);
    EXPECT_FALSE(scenery.get<eng::MeshRenderer>()->isVisible());
    EXPECT_FALSE(listened.get<eng::MeshRenderer>()->isVisible());
}

// A listened terrain is seen or not by its box alone: its triangles stay unbuilt.
TEST_F(VisibilityTest, AListenedTerrainIsSeenWithoutBuildingIt) {
    auto& ground = world.createObject("ground");
    ground.transform().setPosition({0, -5, 60});
    eng::MeshDesc d;
    d.shape = eng::MeshDesc::Shape::Terrain;
    d.size = {200, 0, 100};
    d.resolution = 50;
    d.hills = {eng::Hill{0, 0, 12, 20}};
    ground.add<eng::MeshRenderer>().setMesh(d);
    ground.add<Recorder>().label = "ground";
    journal.clear();
    world.frame(0.001);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "ground.visible"), 1);
    EXPECT_FALSE(ground.get<eng::MeshRenderer>()->meshBuilt());
    camera.transform().setEulerAngles({0, 180, 0});
    journal.clear();
    world.frame(0.001);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "ground.invisible"), 1);
}

TEST_F(VisibilityTest, AListenerAddedLaterHearsTheChangesFromThen) {
    struct Row {
        int framesBefore;   // frames the renderer was already drawn for
        std::vector<std::string> first, afterTurning;
    };
    const Row rows[] = {
        // Added in the frame the renderer appeared: the first result is told.
        {0, {"late.start", "late.frame", "late.visible"}, {"late.frame", "late.invisible"}},
        // Added after passes saw it in view: nothing new to tell until it changes.
        {2, {"late.start", "late.frame"}, {"late.frame", "late.invisible"}},
    };
    for (const Row& row : rows) {
        camera.transform().setEulerAngles({0, 0, 0});
        auto& o = drawn("late", {0, 0, 20});
        for (int i = 0; i < row.framesBefore; ++i) world.frame(0.001);
        o.add<Recorder>().label = "late";
        journal.clear();
        world.frame(0.001);
        EXPECT_EQ(journal, row.first) << row.framesBefore;
        journal.clear();
        camera.transform().setEulerAngles({0, 180, 0});
        world.frame(0.001);
        EXPECT_EQ(journal, row.afterTurning) << row.framesBefore;
        world.destroy(&o);
        world.frame(0.001);
    }
}

TEST_F(VisibilityTest, ACopyMadeAtRunTimeHearsItsFirstResult) {
    auto& original = drawn("original", {0, 0, 20});
    original.add<Recorder>().label = "copy";
    original.setActive(false);   // a template-like original: only its copies are live
    for (int i = 0; i < 2; ++i) world.frame(0.001);
    journal.clear();
    eng::Object* copy = world.instantiate(original);
    ASSERT_TRUE(copy);
    copy->setActive(true);
    journal.clear();
    world.frame(0.001);
    EXPECT_EQ(journal, (std::vector<std::string>{"copy.start", "copy.frame", "copy.visible"}));
    journal.clear();
    copy->transform().setPosition({0, 0, -20});
    world.frame(0.001);
    EXPECT_EQ(journal, (std::vector<std::string>{"copy.frame", "copy.invisible"}));
}

// A copy of a renderer already in play (listened, drawn, filed in the pass) is a renderer of
// its own: it hears its own results and is told apart from the original when drawn.
TEST_F(VisibilityTest, ACopyOfALiveRendererHearsItsOwnResults) {
    auto& original = drawn("original", {0, 0, 20});
    original.add<Recorder>().label = "original";
    for (int i = 0; i < 2; ++i) world.frame(0.001);
    eng::Object* copy = world.instantiate(original, eng::Vec3{0, 0, -20}, eng::Quat{});
    ASSERT_TRUE(copy);
    copy->get<Recorder>()->label = "copy";
    EXPECT_NE(copy->get<eng::MeshRenderer>()->drawId(), original.get<eng::MeshRenderer>()->drawId());
    journal.clear();
    world.frame(0.001);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "copy.invisible"), 1);
    journal.clear();
    camera.transform().setEulerAngles({0, 180, 0});
    world.frame(0.001);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "copy.visible"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "original.invisible"), 1);
    EXPECT_TRUE(copy->get<eng::MeshRenderer>()->isVisible());
    EXPECT_FALSE(original.get<eng::MeshRenderer>()->isVisible());
}

// Many renderers going at once (a scene unloading) leave the lists in one pass: those that
// stay, one switched on while the others go and one switched off and on again meanwhile are
// drawn once each and heard in their order.
TEST_F(VisibilityTest, RenderersThatStayWhenManyGoHearTheirResultsInOrder) {
    auto& first = drawn("first", {0, 0, 20});
    first.add<Recorder>().label = "first";
    std::vector<eng::Object*> going;
    for (int i = 0; i < 100; ++i) {
        auto& o = drawn("going", {float(i % 10) - 5, 0, 30});
        o.add<Recorder>().label = "going";
        going.push_back(&o);
    }
    auto& last = drawn("last", {0, 0, 25});
    last.add<Recorder>().label = "last";
    auto& hidden = drawn("hidden", {0, 0, 22});
    hidden.add<Recorder>().label = "hidden";
    hidden.setActive(false);
    going[50]->add<Revealer>().target.reset(&hidden);
    auto& again = going[60]->add<Revealer>();
    again.target.reset(&last);
    again.again = true;
    auto drawIds = [&] {
        eng::RenderFrame f;
        world.buildRenderFrame(f);
        std::vector<uint64_t> ids;
        for (const eng::DrawItem& d : f.items) ids.push_back(uint64_t(d.id));
        return ids;
    };
    auto idOf = [](eng::Object& o) { return uint64_t(o.get<eng::MeshRenderer>()->drawId()); };
    world.frame(0.001);
    EXPECT_EQ(drawIds().size(), 102u);
    for (eng::Object* o : going) world.destroy(o);
    world.frame(0.001);   // they go at the end of it, and the hidden one comes
    EXPECT_EQ(drawIds(), (std::vector<uint64_t>{idOf(first), idOf(hidden), idOf(last)}));
    journal.clear();
    world.frame(0.001);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "hidden.visible"), 1);
    journal.clear();
    camera.transform().setEulerAngles({0, 180, 0});
    world.frame(0.001);
    std::vector<std::string> told;
    for (const std::string& line : journal)
        if (line.find("visible") != std::string::npos) told.push_back(line);
    EXPECT_EQ(told, (std::vector<std::string>{"first.invisible", "hidden.invisible", "last.invisible"}));
}

// Moving and spinning renderers, swept slowly across the edges of the view (sides, near
// plane, a corner camera's picture): frame after frame, the pass says exactly what
// testing each one's world box against the cameras says.
TEST_F(VisibilityTest, MovingRenderersAreSeenExactlyAsTheirBoxesSay) {
    auto& corner = world.createObject("corner");
    auto& small = corner.add<eng::Camera>();
    small.viewportPosition = {0.7f, 0.7f};
    small.viewportSize = {0.3f, 0.3f};
    small.aspect = 1.6f;
    corner.transform().setPositionAndRotation({500, 0, 0}, eng::fromEuler(0, 90, 0));   // looking along +x
    struct Case {
        const char* what;
        eng::Vec3 holderScale;
        eng::Vec3 holderTurn;   // Euler degrees
        eng::Vec3 partAt;       // the renderer's place under its holder
        eng::Vec3 partScale;
        float peak;             // > 0: a terrain with a peak that high (bounds off-centre in y)
        eng::Vec3 from, to;     // the holder's sweep
        bool partSweeps = false;   // the part sweeps (locally) under a holder that stays put
        bool holderGrows = false;  // and the holder grows meanwhile
    };
    const Case cases[] = {
        {"across the right edge", {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 0, {0, 0, 30}, {40, 0, 30}},
        {"a stretched holder across the left edge", {3, 0.5f, 2}, {0, 30, 0}, {1, 0, 0}, {1.3f, 1.3f, 0.22f}, 0,
         {-10, 0, 25}, {-45, 0, 25}},
        {"through the near plane", {1, 1, 1}, {10, 0, 5}, {0, 0, 0.5f}, {2, 1, 1}, 0, {0, 0, 3}, {0, 0, -3}},
        {"a turned hill across the top and bottom", {1, 1, 1}, {0, 90, 0}, {0, 0, 0}, {1, 1, 1}, 40,
         {0, -90, 60}, {0, 45, 60}},
        {"a needle far above its origin, up through the bottom edge", {0.58f, 0.58f, 0.58f}, {0, 0, 0}, {0, 0, 0},
         {0.01f, 1, 0.01f}, 400, {0, -600, 300}, {0, -200, 300}},
        {"across the corner picture", {4, 4, 4}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 0, {530, 0, -60}, {530, 0, 60}},
        {"swept under a still, stretched holder", {2, 3, 0.5f}, {0, 20, 0}, {0, 0, 0}, {1, 1, 1}, 0, {0, 0, 12},
         {20, 0, 12}, true},
        {"swept under a growing holder", {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 0, {0, 0, 8}, {25, 0, 8},
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& holder = world.createObject("holder");
        holder.transform().setLocalScale(c.holderScale);
        holder.transform().setEulerAngles(c.holderTurn);
        auto& part = world.createObject("part", &holder.transform());
        part.transform().setLocalPosition(c.partAt);
        part.transform().setLocalScale(c.partScale);
        eng::MeshDesc mesh;
        if (c.peak > 0) {
            mesh.shape = eng::MeshDesc::Shape::Terrain;
            mesh.size = c.peak > 100 ? eng::Vec3{2, 0, 2} : eng::Vec3{20, 0, 20};
            mesh.resolution = 10;
            mesh.hills = {eng::Hill{0, 0, c.peak, c.peak > 100 ? 0.5f : 6}};
        } else {
            mesh.shape = eng::MeshDesc::Shape::Box;
        }
        auto& r = part.add<eng::MeshRenderer>();
        r.setMesh(mesh);
        part.add<Recorder>().label = "part";
        int changes = 0;
        bool was = false;
        constexpr int kFrames = 600;
        for (int i = 0; i <= kFrames; ++i) {
            const eng::Vec3 at = lerp(c.from, c.to, float(i) / kFrames);
            if (c.partSweeps)
                part.transform().setPosition(at);
            else
                holder.transform().setPosition(at);
            if (c.holderGrows) holder.transform().setLocalScale(c.holderScale * (1 + 3 * float(i) / kFrames));
            part.transform().rotate(eng::Vec3{0, 1, 0.3f}, 7.f);
            world.frame(0.001);
            const bool exact = world.seenAtLastPass(r.worldBounds());
            ASSERT_EQ(r.isVisible(), exact) << "frame " << i;
            changes += i > 0 && exact != was;
            was = exact;
        }
        EXPECT_GE(changes, 1) << "the sweep crosses an edge";
        world.destroy(&holder);
        world.frame(0.001);
        journal.clear();
    }
}

}  // namespace
