// Scene files built into a live World: objects found by name, path and tag, fields set,
// references pointing at the right objects, inside template copies too.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/scene_desc.h"
#include "engine/object.h"
#include "engine/renderer.h"
#include "engine/world.h"
#include "scene_files.h"
#include "test_classes.h"

namespace {

using namespace eng;

// Fills in the scene reader alone and leaves the rest of WorldServices at its defaults.
WorldServices withReader(const std::string& root) {
    WorldServices s;
    s.scenes = createJsonSceneReader(root);
    return s;
}

// Matches a substring in any entry the log still holds. This fixture doesn't clear the log between
// tests, so search for wording that only the case at hand produces.
bool logHas(const std::string& text) {
    for (const auto& e : debugLog().entries())
        if (e.text.find(text) != std::string::npos) return true;
    return false;
}

struct SceneWorld : ::testing::Test {
    SceneWorld() : world(withReader(fixtureRoot())) { debugLog().setEcho(nullptr); }
    // The load sits here and not in the constructor because ASSERT_* returns from the function it
    // is in, which a constructor doesn't allow. When it fails, gtest skips the test body, so no
    // test runs on a half-built scene.
    void SetUp() override { ASSERT_TRUE(world.loadSceneFileNow(fixtureRoot() + "/scenes/valid.json")); }

    // A missing path fails the test without stopping it: ASSERT_* can't be used in a function that
    // returns a value. The caller gets a placeholder object, so chained calls such as
    // at(p).transform() have something to work on.
    Object& at(std::string_view path) {
        Object* o = world.find(path);
        if (!o) {
            ADD_FAILURE() << "no object " << path;
            static Object* none = &world.createObject("none");
            return *none;
        }
        return *o;
    }
    template <class T> T& comp(std::string_view path) {
        T* c = at(path).get<T>();
        if (!c) {
            ADD_FAILURE() << path << " lacks the component";
            static T none;
            return none;
        }
        return *c;
    }
    // A copy of the coin template points inside itself.
    void expectSelfContainedCoin(Object& coin) {
        // Several coins go through this helper, so the path is added to each failure message. An
        // ASSERT here ends only the helper; the calling test carries on.
        SCOPED_TRACE(coin.path());
        auto* e = coin.get<Everything>();
        ASSERT_TRUE(e);
        Transform* brilho = coin.transform().find("Brilho");
        ASSERT_TRUE(brilho);
        // Compared by address: the other coins hold the same fields and child names, so a
        // reference left pointing into one of them would look right by name or value.
        EXPECT_EQ(e->other.get(), &coin);
        EXPECT_EQ(e->pinger.get(), brilho->object().get<Pinger>());
        EXPECT_EQ(e->anchor.get(), brilho);
        ASSERT_EQ(e->others.size(), 3u);
        EXPECT_EQ(e->others[0].get(), &coin);
        EXPECT_EQ(e->others[1].get(), &brilho->object());
        // An empty reference keeps its slot in the list, which is why the size above is 3 and not
        // 2.
        EXPECT_FALSE(e->others[2]);
        ASSERT_EQ(e->onPress.size(), 1u);
        EXPECT_EQ(e->onPress[0].target.get(), &brilho->object());
    }
    World world;
};

TEST_F(SceneWorld, ObjectsAreFoundByNamePathAndTag) {
    EXPECT_EQ(world.scenes().activeName(), "valid");
    Object& aviao = at("Avião");
    EXPECT_EQ(world.findWithTag("aviao"), &aviao);
    // A path may start below the root object. Two nulls would also compare equal here; at() on the
    // next line proves that the object exists.
    EXPECT_EQ(world.find("Avião/Rodas/Frente"), world.find("Rodas/Frente"));
    EXPECT_EQ(at("Avião/Rodas/Frente").transform().parent(), &at("Avião/Rodas").transform());
    EXPECT_EQ(at("Avião/Extra").transform().parent(), &aviao.transform());
    EXPECT_EQ(at("Chão/Pista").tag(), "aeroporto");
    // Inactive in the file: present, not found.
    EXPECT_EQ(world.find("Luz"), nullptr);
    EXPECT_EQ(world.find("Lampada"), nullptr);
    // Three coins: the prototype that copy sources made is never found.
    std::vector<Object*> coins;
    world.findAllWithTag("moeda", coins);
    EXPECT_EQ(coins.size(), 3u);
    for (Object* c : coins) EXPECT_FALSE(c->isPrototype());
    // Wider than the tag search above: this covers the prototypes of all templates and their
    // children, whatever their tags.
    std::vector<Object*> all;
    world.allObjects(all);
    for (Object* o : all) EXPECT_FALSE(o->isPrototype()) << o->path();
}

TEST_F(SceneWorld, FieldsAndPosesAreSet) {
    auto& e = comp<Everything>("Controles");
    EXPECT_TRUE(e.flag);
    EXPECT_EQ(e.count, 3);
    // Exact float comparison works because values such as 2.5, 0.5 and 0.25 have exact binary
    // forms. A value like 0.1 would need more care.
    EXPECT_EQ(e.speed, 2.5f);
    EXPECT_EQ(e.label, "Olá");
    // The class default is "preset", so an empty note shows that the file cleared it. The coin
    // further down never sets it and keeps the default.
    EXPECT_FALSE(e.note.has_value());
    EXPECT_EQ(e.offset, (Vec2{1, 2}));
    EXPECT_EQ(e.target, (Vec3{1, 2, 3}));
    EXPECT_EQ(e.tint, (Color{0.5f, 0.25f, 1, 0.5f}));
    // Computed rather than typed in, since a quarter turn has components near 0.7071 that can't be
    // written exactly.
    EXPECT_EQ(e.turn, fromEuler(Vec3{0, 90, 0}));
    EXPECT_EQ(e.flags, (std::vector<bool>{true, false}));
    EXPECT_EQ(e.counts, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(e.weights, (std::vector<float>{0.5f, 1}));
    EXPECT_EQ(e.names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(e.shape.shape, MeshDesc::Shape::Box);
    EXPECT_EQ(e.shape.size, (Vec3{1, 2, 3}));
    EXPECT_EQ(comp<Everything>("Moeda").note, std::string("preset"));   // untouched default

    EXPECT_EQ(comp<MeshRenderer>("Chão").meshData()->indices.empty(), false);
    EXPECT_EQ(at("Chão").layer(), 3);
    EXPECT_EQ(at("Chão").transform().localScale(), (Vec3{2, 2, 2}));
    EXPECT_EQ(at("Chão/Pista").transform().localRotation(), fromEuler(Vec3{0, 90, 0}));
    EXPECT_EQ(at("Avião").transform().position(), (Vec3{0, 1, -800}));
    EXPECT_EQ(at("Moeda").layer(), 2);

    // The class default is 1, so 0.5 must have come from the loaded data.
    EXPECT_EQ(comp<LoudPinger>("Avião/Rodas/Frente").volume, 0.5f);   // overridden
    EXPECT_FALSE(comp<LoudPinger>("Avião/Rodas/Tras").enabled());
    EXPECT_EQ(comp<Everything>("Avião").count, 9);
    EXPECT_EQ(comp<Everything>("Avião").speed, 1.5f);
    EXPECT_EQ(comp<Everything>("Avião/MoedaBordo").count, 7);
    // Order matters: index 0 is the transform, 1 comes from the template and 2 from the scene. The
    // size is asserted first because the next line indexes [2].
    ASSERT_EQ(at("Avião").components().size(), 3u);   // transform, the template's, the scene's
    EXPECT_FALSE(at("Avião").components()[2]->enabled());
}

TEST_F(SceneWorld, ReferencesPointAtTheRightObjects) {
    auto& e = comp<Everything>("Controles");
    ASSERT_TRUE(e.other);
    EXPECT_EQ(e.other->name(), "Poste");
    EXPECT_EQ(e.other->tag(), "first");   // equal names: the first in the file
    EXPECT_EQ(e.anchor.get(), &at("Chão/Pista").transform());
    // The field is a Ref<Pinger>, yet the object carries a LoudPinger: a reference to a base class
    // accepts a derived component.
    EXPECT_EQ(e.pinger.get(), &comp<LoudPinger>("Avião/Rodas/Frente"));
    ASSERT_EQ(e.others.size(), 3u);
    EXPECT_EQ(e.others[0].get(), &at("Chão"));
    EXPECT_FALSE(e.others[1]);
    EXPECT_EQ(e.others[2].get(), &at("Avião/Extra"));
    ASSERT_EQ(e.pingers.size(), 2u);
    EXPECT_EQ(e.pingers[1].get(), &comp<Pinger>("Avião/MoedaBordo/Brilho"));
    Object* proto = world.templatePrototype("moeda");
    ASSERT_TRUE(proto);
    EXPECT_TRUE(proto->isPrototype());
    // References expected to hold a prototype are read with unchecked() in these tests, those to
    // live objects with get().
    EXPECT_EQ(e.source.unchecked(), proto);

    auto& a = comp<Everything>("Avião");
    EXPECT_EQ(a.pinger.get(), &comp<LoudPinger>("Avião/Rodas/Frente"));
    EXPECT_EQ(a.anchor.get(), &at("Avião/Sensores/Cima").transform());
    EXPECT_EQ(a.other.get(), &at("Avião/MoedaBordo"));
    // Both the scene's own object and the plane refer to one and the same prototype; it isn't
    // built anew for each reference.
    EXPECT_EQ(a.source.unchecked(), proto);
    ASSERT_EQ(a.others.size(), 2u);
    EXPECT_EQ(a.others[0].get(), &at("Controles"));

    for (const char* coin : {"Moeda", "MoedaDois", "Avião/MoedaBordo"}) expectSelfContainedCoin(at(coin));
}

TEST_F(SceneWorld, BindingsCallTheirOperations) {
    // Runs each binding by hand, going from target object to component by class name, then to the
    // operation by its registered name, and passing the stored argument.
    for (const Binding& b : comp<Everything>("Controles").onPress) {
        ASSERT_TRUE(b.target) << b.operation;
        Component* c = b.target->getByClass(b.className);
        ASSERT_TRUE(c) << b.className;
        c->classInfo().op(b.operation)->invoke(c, b.argument);
    }
    // LoudPinger registers no operations itself, so count and scale reach it through its base
    // Pinger. Both members start at 0, so 3 and 2 show that the arguments arrived.
    EXPECT_EQ(comp<LoudPinger>("Avião/Rodas/Frente").lastCount, 3);
    EXPECT_EQ(comp<LoudPinger>("Avião/Rodas/Frente").lastScale, 2.f);
    auto& brilho = comp<Pinger>("Moeda/Brilho");
    EXPECT_EQ(brilho.lastWords, "oi");
    EXPECT_TRUE(brilho.lastToggle);
    // ping() adds one per call, so 1 means it ran exactly once.
    EXPECT_EQ(brilho.hits, 1);
}

TEST_F(SceneWorld, InstantiatedTemplatesPointInsideTheCopy) {
    Object* proto = world.templatePrototype("moeda");
    ASSERT_TRUE(proto);
    Object& sceneCoin = at("Moeda");
    Object* copy = world.instantiate(*proto, {1, 2, 3}, fromEuler(Vec3{0, 90, 0}));
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, proto);
    EXPECT_FALSE(copy->isPrototype());
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_EQ(copy->transform().position(), (Vec3{1, 2, 3}));
    expectSelfContainedCoin(*copy);
    expectSelfContainedCoin(sceneCoin);   // the scene's copy is untouched
    std::vector<Object*> coins;
    world.findAllWithTag("moeda", coins);
    // Three coins from the scene plus the new copy; the prototype isn't counted.
    EXPECT_EQ(coins.size(), 4u);

    // A template holding a copy of another: references reach the inner copy's copy.
    Object* plane = world.instantiateTemplate("aviao", {0, 0, 0}, Quat{});
    ASSERT_TRUE(plane);
    auto* e = plane->get<Everything>();
    // Searched from the new plane's own transform, because the scene already has a plane with the
    // same children and a world path could lead to that one.
    Transform* inner = plane->transform().find("MoedaBordo");
    ASSERT_TRUE(inner);
    EXPECT_EQ(e->other.get(), &inner->object());
    EXPECT_EQ(e->pinger.get(), plane->transform().find("Rodas/Frente")->object().get<LoudPinger>());
    // The coin prototype lies outside the plane that was copied, so this reference is kept as it
    // was. Only references into the copied tree are redirected.
    EXPECT_EQ(e->source.unchecked(), world.templatePrototype("moeda"));
    expectSelfContainedCoin(inner->object());
}

TEST_F(SceneWorld, KeptObjectsSurviveTheNextScene) {
    // Kept only to compare addresses: finding the same pointer after the load shows that the
    // object was carried over, not rebuilt. The last check also rules out two nulls comparing
    // equal.
    Object* aviao = world.find("Avião");
    ASSERT_TRUE(world.loadSceneFileNow(fixtureRoot() + "/scenes/other.json"));
    EXPECT_EQ(world.scenes().activeName(), "other");
    EXPECT_TRUE(world.find("Outro"));
    EXPECT_EQ(world.find("Controles"), nullptr);
    EXPECT_EQ(world.find("Avião"), aviao);
    EXPECT_TRUE(world.find("Avião/Rodas/Frente"));
}

TEST_F(SceneWorld, ABrokenFileIsLoggedAndTheSceneStays) {
    ScratchContent content;
    // Well-formed JSON, so the refusal is about the value 40 for layer. The message has to name
    // the file, the object and the key.
    content.write("scenes/broken.json", R"({"objects": [{"name": "X", "layer": 40}]})");
    EXPECT_FALSE(world.loadSceneFileNow(content.root() + "/scenes/broken.json"));
    EXPECT_TRUE(logHas("broken.json: object 'X', key 'layer'"));
    EXPECT_EQ(world.scenes().activeName(), "valid");
    EXPECT_TRUE(world.find("Controles"));
}

TEST_F(SceneWorld, BackgroundLoadWhileTheScriptThreadReadsTemplates) {
    auto load = world.scenes().loadAsync("Level_01");
    // Copies templates and runs frames while the load is under way. The limit of 500 turns keeps a
    // stuck load from hanging the test, and the 1 ms sleep gives the load time to finish within
    // them. The assert after the loop tells a finished load from an exhausted limit.
    for (int i = 0; i < 500 && !load->isDone(); ++i) {
        ASSERT_TRUE(world.instantiateTemplate("moeda", {0, 0, float(i)}, Quat{}));
        world.frame(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(load->isDone());
    EXPECT_EQ(world.scenes().activeName(), "Level_01");
    ASSERT_TRUE(world.find("MoedaFase"));
    expectSelfContainedCoin(*world.find("MoedaFase"));
    EXPECT_EQ(world.find("Controles"), nullptr);
    EXPECT_TRUE(world.find("Avião/Rodas/Frente"));
}

// Needs a suite of its own: gtest doesn't allow TEST and TEST_F under one suite name, and the
// fixture would load valid.json first.
TEST(SceneWorldSeeds, ATemplateThatCopiesItself) {
    World world(withReader(fixtureRoot()));
    debugLog().setEcho(nullptr);
    ASSERT_TRUE(world.loadSceneFileNow(fixtureRoot() + "/scenes/seeds.json"));
    Object* proto = world.templatePrototype("semente");
    ASSERT_TRUE(proto);
    EXPECT_EQ(proto->get<Everything>()->source.unchecked(), proto);
    Object* seed = world.find("Semente");
    ASSERT_TRUE(seed);
    // The object built from the scene file still refers to the prototype, unlike the copy made by
    // instantiate() at the end.
    EXPECT_EQ(seed->get<Everything>()->source.unchecked(), proto);
    EXPECT_EQ(seed->get<Everything>()->other.get(), seed);
    EXPECT_EQ(world.find("Plantador")->get<Everything>()->source.unchecked(), proto);
    Object* grown = world.instantiate(*proto, {0, 0, 0}, Quat{});
    EXPECT_EQ(grown->get<Everything>()->other.get(), grown);
    // The prototype is inside what was copied, so the copy's source is the copy itself.
    EXPECT_EQ(grown->get<Everything>()->source.get(), grown);
}

}  // namespace
