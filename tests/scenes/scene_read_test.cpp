// Valid scene and template files read into descriptions: hierarchy, values of every
// kind, template copies with their overrides and internal references, bindings.
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/scene_desc.h"
#include "scene_files.h"
#include "test_classes.h"

namespace {

using namespace eng;

// Reads the scene once for the whole suite. The tests share that one description through const
// access, so none of them can change what another sees, and they can run in any order.
struct SceneRead : ::testing::Test {
    static void SetUpTestSuite() {
        // release() hands ownership to the static pointer, so the delete in TearDownTestSuite is
        // what frees the reader.
        reader = createJsonSceneReader(fixtureRoot()).release();
        std::string error;
        desc = reader->readSceneFile(fixtureRoot() + "/scenes/valid.json", error);
        ASSERT_TRUE(desc) << error;
    }
    static void TearDownTestSuite() {
        desc.reset();
        delete reader;
    }
    static SceneReader* reader;
    static std::shared_ptr<const SceneDesc> desc;
    const SceneDesc& d() const { return *desc; }
    // Builds the reference a field is expected to hold. For a path that does not exist the index
    // is -1, like a null reference, but objectAt has then recorded a failure, so a mistyped path
    // cannot pass unnoticed.
    RefTarget at(const std::string& path) const {
        RefTarget r;
        r.object = objectAt(d(), path);
        return r;
    }
};
SceneReader* SceneRead::reader = nullptr;
std::shared_ptr<const SceneDesc> SceneRead::desc;

// Both parts are needed: an object reference is told by its index, while a template reference has
// index -1 and differs from other such references only by name.
bool same(const RefTarget& a, const RefTarget& b) { return a.object == b.object && a.templateName == b.templateName; }

TEST_F(SceneRead, HierarchyIsFlatWithParentsFirst) {
    EXPECT_EQ(d().name, "valid");
    EXPECT_EQ(d().file, fixtureRoot() + "/scenes/valid.json");
    for (size_t i = 0; i < d().objects.size(); ++i) {
        const ObjectDesc& o = d().objects[i];
        // A parent's index is always lower than its child's, so one forward pass over the list can
        // create each parent before it is needed. Roots have a negative parent and meet the same
        // condition.
        ASSERT_LT(o.parent, int(i)) << o.path;
        // Rebuilds the path from the parent's, which was checked on an earlier turn: "Chão" and
        // "Pista" give "Chão/Pista".
        std::string expected = o.parent < 0 ? o.name : d().objects[size_t(o.parent)].path + "/" + o.name;
        EXPECT_EQ(o.path, expected);
    }
    int lampada = objectAt(d(), "Chão/Pista/Luz/Lampada");
    ASSERT_GE(lampada, 0);
    EXPECT_EQ(d().objects[size_t(lampada)].parent, objectAt(d(), "Chão/Pista/Luz"));
    EXPECT_FALSE(d().objects[size_t(objectAt(d(), "Chão/Pista/Luz"))].active);

    const ObjectDesc& pista = d().objects[size_t(objectAt(d(), "Chão/Pista"))];
    EXPECT_EQ(pista.tag, "aeroporto");
    EXPECT_EQ(pista.position, (Vec3{0, 0.1f, 50}));
    // Exact equality is possible because the expected rotation goes through the same conversion
    // from Euler angles, in degrees.
    EXPECT_EQ(pista.rotation, fromEuler(Vec3{0, 90, 0}));
    const ObjectDesc& chao = d().objects[size_t(objectAt(d(), "Chão"))];
    EXPECT_EQ(chao.layer, 3);
    EXPECT_EQ(chao.scale, (Vec3{2, 2, 2}));
    EXPECT_EQ(chao.tag, "cenario");
    EXPECT_EQ(d().objects[size_t(objectAt(d(), "Controles"))].tag, "Untagged");
}

TEST_F(SceneRead, LightingDefaultsAndOverrides) {
    Lighting defaults;
    EXPECT_EQ(d().lighting.sunDirection, (Vec3{0, -1, 0}));
    // Colour channels given as bytes become fractions of 255: 0x80 is 128, about 0.502. The
    // tolerance absorbs the rounding of that division.
    EXPECT_NEAR(d().lighting.fog.r, 0x80 / 255.f, 1e-6);
    EXPECT_NEAR(d().lighting.fog.b, 0xa0 / 255.f, 1e-6);
    EXPECT_EQ(d().lighting.fogStart, 100);
    EXPECT_EQ(d().lighting.fogEnd, 900);
    // Compared with a default Lighting rather than with numbers, so changing the engine's default
    // colours does not break this test.
    EXPECT_EQ(d().lighting.sun, defaults.sun);
    EXPECT_EQ(d().lighting.skyTop, defaults.skyTop);
}

// get() accepts only the exact alternative, so an int stored in a float field fails even when the
// numbers are equal. Each line thus checks the kind as well as the value.
TEST_F(SceneRead, EveryPlainKind) {
    const ComponentDesc* c = componentOf(d(), "Controles", "Everything");
    EXPECT_EQ(get<bool>(valueOf(c, "flag")), true);
    EXPECT_EQ(get<int>(valueOf(c, "count")), 3);
    EXPECT_EQ(get<float>(valueOf(c, "speed")), 2.5f);
    EXPECT_EQ(get<std::string>(valueOf(c, "label")), "Olá");
    // The field is in the list but holds no value. That differs from a field that is not in the
    // list at all, for which valueOf returns null.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(*valueOf(c, "note")));
    EXPECT_EQ(get<Vec2>(valueOf(c, "offset")), (Vec2{1, 2}));
    EXPECT_EQ(get<Vec3>(valueOf(c, "target")), (Vec3{1, 2, 3}));
    EXPECT_EQ(get<Color>(valueOf(c, "tint")), (Color{0.5f, 0.25f, 1, 0.5f}));
    EXPECT_EQ(get<Quat>(valueOf(c, "turn")), fromEuler(Vec3{0, 90, 0}));
    EXPECT_EQ(get<std::vector<bool>>(valueOf(c, "flags")), (std::vector<bool>{true, false}));
    EXPECT_EQ(get<std::vector<int>>(valueOf(c, "counts")), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(get<std::vector<float>>(valueOf(c, "weights")), (std::vector<float>{0.5f, 1}));
    EXPECT_EQ(get<std::vector<std::string>>(valueOf(c, "names")), (std::vector<std::string>{"a", "b"}));
}

TEST_F(SceneRead, Meshes) {
    // get() returns a reference into the shared description, which lives until the suite ends, so
    // the mesh need not be copied.
    const MeshDesc& box = get<MeshDesc>(valueOf(componentOf(d(), "Controles", "Everything"), "shape"));
    EXPECT_EQ(box.shape, MeshDesc::Shape::Box);
    EXPECT_EQ(box.size, (Vec3{1, 2, 3}));
    const MeshDesc& terrain = get<MeshDesc>(valueOf(componentOf(d(), "Chão", "MeshRenderer"), "mesh"));
    EXPECT_EQ(terrain.shape, MeshDesc::Shape::Terrain);
    EXPECT_EQ(terrain.resolution, 8);
    EXPECT_EQ(terrain.base, -1);
    ASSERT_EQ(terrain.hills.size(), 1u);
    EXPECT_EQ(terrain.hills[0].z, 20);
    EXPECT_EQ(terrain.hills[0].radius, 60);
    const MeshDesc& runway = get<MeshDesc>(valueOf(componentOf(d(), "Chão/Pista", "MeshRenderer"), "mesh"));
    EXPECT_EQ(runway.markings, Color::yellow());
    EXPECT_EQ(runway.size, (Vec3{20, 0.2f, 300}));
}

TEST_F(SceneRead, SceneReferencesReachIntoCopiesAndTakeTheFirstOfEqualNames) {
    const ComponentDesc* c = componentOf(d(), "Controles", "Everything");
    int firstPoste = objectAt(d(), "Poste");
    // Both objects have the same path, so a path lookup alone cannot show which one it reached;
    // the tag does.
    EXPECT_EQ(d().objects[size_t(firstPoste)].tag, "first");
    EXPECT_TRUE(same(get<RefTarget>(valueOf(c, "other")), at("Poste")));
    EXPECT_TRUE(same(get<RefTarget>(valueOf(c, "anchor")), at("Chão/Pista")));
    // This object comes from a template copy. The stored index is its place in the scene's flat
    // list, not its place in the template.
    EXPECT_TRUE(same(get<RefTarget>(valueOf(c, "pinger")), at("Avião/Rodas/Frente")));
    auto others = get<std::vector<RefTarget>>(valueOf(c, "others"));
    ASSERT_EQ(others.size(), 3u);
    EXPECT_TRUE(same(others[0], at("Chão")));
    // A null entry keeps its place in the list; dropping it would shift the entries after it.
    EXPECT_TRUE(others[1].isNull());
    EXPECT_TRUE(same(others[2], at("Avião/Extra")));
    auto pingers = get<std::vector<RefTarget>>(valueOf(c, "pingers"));
    ASSERT_EQ(pingers.size(), 2u);
    EXPECT_TRUE(same(pingers[1], at("Avião/MoedaBordo/Brilho")));
    const RefTarget& source = get<RefTarget>(valueOf(c, "source"));
    // An index of -1 does not by itself mean null: here the reference names a template, and the
    // template name has to be looked at too.
    EXPECT_EQ(source.object, -1);
    EXPECT_EQ(source.templateName, "moeda");
}

TEST_F(SceneRead, Bindings) {
    auto b = get<std::vector<BindingDesc>>(valueOf(componentOf(d(), "Controles", "Everything"), "onPress"));
    ASSERT_EQ(b.size(), 5u);
    EXPECT_TRUE(same(b[0].target, at("Avião/Rodas/Frente")));
    EXPECT_EQ(b[0].className, "Pinger");
    EXPECT_EQ(b[0].operation, "count");
    // The stored argument has the type the operation takes, so equal-looking numbers become
    // different values: an int 3 here and a float 2 in the next binding.
    EXPECT_EQ(b[0].argument, Value(3));
    EXPECT_EQ(b[1].className, "LoudPinger");
    EXPECT_EQ(b[1].argument, Value(2.f));   // a float operation given a whole number
    EXPECT_TRUE(same(b[2].target, at("Moeda/Brilho")));
    EXPECT_EQ(b[2].argument, Value(std::string("oi")));
    EXPECT_EQ(b[3].argument, Value(true));
    // A default Value stands for a binding without an argument.
    EXPECT_EQ(b[4].argument, Value());
}

TEST_F(SceneRead, TemplateCopyTakesRootKeysOverridesAndAdditions) {
    int root = objectAt(d(), "Avião");
    const ObjectDesc& av = d().objects[size_t(root)];
    EXPECT_EQ(av.tag, "aviao");   // from the template
    EXPECT_EQ(av.position, (Vec3{0, 1, -800}));
    EXPECT_TRUE(av.keepAcrossLoads);
    // One component from the template and one added by the scene. Additions go to the end, so the
    // template's own components keep their positions.
    ASSERT_EQ(av.components.size(), 2u);
    EXPECT_EQ(av.components[1].cls->name, "Pinger");   // added after the template's own
    EXPECT_FALSE(av.components[1].enabled);
    // An added child hangs from the root of the copy and is found under the copy's path like the
    // template's own children.
    EXPECT_EQ(d().objects[size_t(objectAt(d(), "Avião/Extra"))].parent, root);

    const ComponentDesc* e = componentOf(d(), "Avião", "Everything");
    // Overrides work field by field: count is replaced, while speed, in the same component, keeps
    // the template's value.
    EXPECT_EQ(get<int>(valueOf(e, "count")), 9);
    EXPECT_EQ(get<float>(valueOf(e, "speed")), 1.5f);   // kept from the template
    // Paths in overrides start from the scene's roots, so they can reach objects outside the copy,
    // such as Controles, and must spell out "Avião/" for those inside it. Paths written in a
    // template start below its own root.
    auto others = get<std::vector<RefTarget>>(valueOf(e, "others"));   // scene paths in overrides
    ASSERT_EQ(others.size(), 2u);
    EXPECT_TRUE(same(others[0], at("Controles")));
    EXPECT_TRUE(same(others[1], at("Avião/Sensores/Cima")));

    EXPECT_EQ(get<float>(valueOf(componentOf(d(), "Avião/Rodas/Frente", "LoudPinger"), "volume")), 0.5f);
    // The two wheels carry the same component class, so this also shows that switching one off
    // leaves the other on.
    EXPECT_FALSE(componentOf(d(), "Avião/Rodas/Tras", "LoudPinger")->enabled);
    EXPECT_TRUE(componentOf(d(), "Avião/Rodas/Frente", "LoudPinger")->enabled);
}

// Inside a template, references are indices into the template's own list. Each copy must shift
// them to where its objects landed in the scene, or they would point at unrelated objects near the
// start of the list.
TEST_F(SceneRead, TemplateReferencesAreRemappedIntoEachCopy) {
    const ComponentDesc* e = componentOf(d(), "Avião", "Everything");
    EXPECT_TRUE(same(get<RefTarget>(valueOf(e, "pinger")), at("Avião/Rodas/Frente")));
    EXPECT_TRUE(same(get<RefTarget>(valueOf(e, "anchor")), at("Avião/Sensores/Cima")));
    EXPECT_TRUE(same(get<RefTarget>(valueOf(e, "other")), at("Avião/MoedaBordo")));
    // A reference to a template names no object, so copying leaves it as it is.
    EXPECT_EQ(get<RefTarget>(valueOf(e, "source")).templateName, "moeda");

    // The coin three times: inside the aircraft (a copy in a copy) and twice in the scene.
    for (std::string coin : {"Avião/MoedaBordo", "Moeda", "MoedaDois"}) {
        SCOPED_TRACE(coin);
        const ComponentDesc* c = componentOf(d(), coin, "Everything");
        // The coin refers to itself, which is index 0 in its template. Unshifted, it would point
        // at the first object of the whole scene, whichever coin holds it.
        EXPECT_TRUE(same(get<RefTarget>(valueOf(c, "other")), at(coin)));
        EXPECT_TRUE(same(get<RefTarget>(valueOf(c, "pinger")), at(coin + "/Brilho")));
        auto others = get<std::vector<RefTarget>>(valueOf(c, "others"));
        ASSERT_EQ(others.size(), 3u);
        EXPECT_TRUE(same(others[1], at(coin + "/Brilho")));
        // Null must be left out of the shift: -1 moved by a copy's start at 7 would turn into a
        // reference to object 6.
        EXPECT_TRUE(others[2].isNull());
        auto b = get<std::vector<BindingDesc>>(valueOf(c, "onPress"));
        ASSERT_EQ(b.size(), 1u);
        // Binding targets are stored apart from plain reference fields and need the same shift.
        EXPECT_TRUE(same(b[0].target, at(coin + "/Brilho")));
        EXPECT_EQ(d().objects[size_t(objectAt(d(), coin))].tag, "moeda");
    }
    // The coin inside the aircraft has its own count, and the coin in the scene still has 1, so a
    // value set for one copy does not leak into the others or into the shared template.
    EXPECT_EQ(get<int>(valueOf(componentOf(d(), "Avião/MoedaBordo", "Everything"), "count")), 7);
    EXPECT_EQ(get<int>(valueOf(componentOf(d(), "Moeda", "Everything"), "count")), 1);
    EXPECT_EQ(d().objects[size_t(objectAt(d(), "MoedaDois"))].position, (Vec3{0, 5, 200}));
}

TEST_F(SceneRead, TemplateOnItsOwnIsRelativeToItsRootAndCached) {
    std::string error;
    auto t = reader->readTemplate("aviao", error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(t->name, "aviao");
    EXPECT_EQ(t->objects[0].name, "Avião");
    // The root is the first object and has no parent, so index 0 can serve as the template's own
    // starting point.
    EXPECT_EQ(t->objects[0].parent, -1);
    const ComponentDesc* e = componentOf(*t, "Avião", "Everything");
    // Indices are compared within the template's list; the same path in the scene has another
    // index there.
    EXPECT_EQ(get<RefTarget>(valueOf(e, "pinger")).object, objectAt(*t, "Avião/Rodas/Frente"));
    EXPECT_EQ(get<RefTarget>(valueOf(e, "other")).object, objectAt(*t, "Avião/MoedaBordo"));
    const ComponentDesc* m = componentOf(*t, "Avião/MoedaBordo", "Everything");
    // The nested coin has already been shifted once, into the aircraft's list. Placing the
    // aircraft in a scene shifts it a second time.
    EXPECT_EQ(get<RefTarget>(valueOf(m, "other")).object, objectAt(*t, "Avião/MoedaBordo"));
    // Compares the pointers and not the contents: a second request must return the very same
    // description.
    EXPECT_EQ(reader->readTemplate("aviao", error), t);

    auto coin = reader->readTemplate("moeda", error);
    ASSERT_TRUE(coin) << error;
    EXPECT_EQ(coin->objects[0].layer, 2);
    EXPECT_EQ(get<RefTarget>(valueOf(componentOf(*coin, "Moeda", "Everything"), "other")).object, 0);
}

// Four threads share one reader, so its template cache is filled and read at the same time.
TEST(SceneReadThreads, ScenesAndTemplatesReadConcurrentlyAgree) {
    auto reader = createJsonSceneReader(fixtureRoot());
    std::vector<std::thread> threads;
    // Sized before the threads start, and each thread writes only its own slot, so the results
    // need no lock.
    std::vector<size_t> counts(4);
    std::vector<std::shared_ptr<const SceneDesc>> templates(4);
    // Even threads read one template and odd threads the other, so two threads compete for each.
    // The index is captured by value because the loop goes on changing it while the threads run.
    for (size_t t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Each thread has its own error text; a shared string would be written from several
            // threads at once.
            std::string error;
            for (int i = 0; i < 5; ++i) {
                auto s = reader->readSceneFile(fixtureRoot() + "/scenes/valid.json", error);
                // A failed read is stored as 0, which the check after the join turns into a test
                // failure.
                counts[t] = s ? s->objects.size() : 0;
                templates[t] = reader->readTemplate(t % 2 ? "moeda" : "aviao", error);
            }
        });
    // The results may be looked at only after every thread has been joined.
    for (auto& th : threads) th.join();
    for (size_t t = 0; t < 4; ++t) {
        EXPECT_GT(counts[t], 0u);
        EXPECT_EQ(counts[t], counts[0]);
        EXPECT_EQ(templates[t], templates[t % 2]);   // one parse per template
    }
}

TEST(SceneReadNames, SceneByNameAndFileStem) {
    auto reader = createJsonSceneReader(fixtureRoot());
    std::string error;
    // readScene takes a bare name and finds the file in the scenes folder under the content root,
    // whereas readSceneFile is given the whole path.
    auto s = reader->readScene("other", error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->name, "other");
    EXPECT_EQ(s->objects.size(), 1u);
    EXPECT_EQ(reader->contentRoot(), fixtureRoot());
    EXPECT_FALSE(reader->readScene("missing", error));
    // The message gives the path relative to the content root. Searching within it leaves room for
    // text around that part.
    EXPECT_NE(error.find("scenes/missing.json: no such file"), std::string::npos) << error;
}

}  // namespace

TEST(SceneReadRows, ARepeatedObjectIsARowOfCopiesEachStepsFurther) {
    ScratchContent content;
    // The template's own position, y 9, differs from the one given where it is placed, so the
    // results show which of the two is used. "Brilho" is found from the template's root.
    content.write("templates/moeda.json",
                  R"({"name": "Moeda", "position": [0, 9, 0], "components": [{"class": "Everything", "other": "Brilho"}],
                      "children": [{"name": "Brilho", "position": [0, 1, 0]}]})");
    content.write("scenes/row.json", R"({"objects": [
        {"name": "Linha", "position": [0, 0, 100], "children": [
            {"template": "moeda", "position": [0, 10, 20], "repeat": {"count": 3, "step": [0, 2, 15]},
             "overrides": {".": {"Everything": {"count": 4}}}}]},
        {"name": "Poste", "repeat": {"count": 2, "step": [5, 0, 0]}},
        {"name": "Leitor", "components": [{"class": "Everything", "other": "Linha/Moeda"}]}]})");
    // Follows the writes, so the files are complete before anything can read them.
    auto reader = createJsonSceneReader(content.root());
    std::string error;
    auto d = reader->readScene("row", error);
    ASSERT_TRUE(d) << error;

    std::vector<Vec3> coins, posts;
    // All three coins have the same path and objectAt reaches only the first, so the whole list is
    // walked to see each copy.
    for (size_t i = 0; i < d->objects.size(); ++i) {
        const ObjectDesc& o = d->objects[i];
        if (o.path == "Linha/Moeda") {
            coins.push_back(o.position);
            const ComponentDesc& e = o.components[0];
            EXPECT_EQ(get<int>(valueOf(&e, "count")), 4) << "each copy takes the overrides";
            // The child comes directly after its root in the flat list: a coin at index 4 must
            // refer to 5. A reference shared by the row would fit only one of the copies.
            EXPECT_EQ(get<RefTarget>(valueOf(&e, "other")).object, int(i) + 1) << "and points at its own child";
            // Only the root of a copy is moved by the step. A child's position is relative to its
            // parent, so stepping it as well would move it twice.
            EXPECT_EQ(d->objects[i + 1].position, (Vec3{0, 1, 0})) << "children keep their own place";
        }
        if (o.path == "Poste") posts.push_back(o.position);
    }
    // Copy n stands at the given position plus n steps, counting from 0: for n = 2, y is 10 + 2 *
    // 2 = 14 and z is 20 + 2 * 15 = 50. The given position replaces the template's y of 9, and the
    // parent's z of 100 is not added because positions are local.
    EXPECT_EQ(coins, (std::vector<Vec3>{{0, 10, 20}, {0, 12, 35}, {0, 14, 50}}));
    // A plain object can be repeated too, and without a position its row starts at the origin.
    EXPECT_EQ(posts, (std::vector<Vec3>{{0, 0, 0}, {5, 0, 0}}));
    EXPECT_EQ(get<RefTarget>(valueOf(componentOf(*d, "Leitor", "Everything"), "other")).object,
              objectAt(*d, "Linha/Moeda"))
        << "a path names the first of the row";
}
