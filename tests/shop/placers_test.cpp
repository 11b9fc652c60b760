// The placers and the menu model in a headless World on Bullet, over fixture ground:
// where the copy lands, which one it is, and that exactly one "Avião" is left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/physics_system.h"
#include "engine/core/scene_desc.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/store.h"
#include "engine/world.h"
#include "menus/AviaoMenu.h"
#include "menus/ColocarAvião.h"
#include "menus/ColocarAvião1.h"
#include "menus/SelecionarAvião.h"
#include "menus/SelecionarAvião1.h"
#include "state/shared_state.h"
#include "support/temp_files.h"
#include "support/content_services.h"

namespace {

// FG_SOURCE_DIR has to be a string literal, because it is joined to the path by literal
// concatenation at compile time.
const std::string kPlacers = FG_SOURCE_DIR "/tests/shop/scenes/placers.json";

// The selected numbers and the flight flags are static, so they outlive each World. Resetting them
// on the way in and on the way out keeps one test's choice of aircraft from reaching the next,
// whatever order the tests run in.
struct Placers : ::testing::Test {
    Placers() {
        eng::debugLog().setEcho(nullptr);
        resetSharedState();
    }
    ~Placers() override { resetSharedState(); }

    // Replaces the World of an earlier call, so references and pointers taken from that one end
    // here. The shared statics are not reset, and a test that opens a scene twice has to do that
    // itself. A failed load is recorded as a test failure but still returns the World.
    eng::World& open(const std::string& scene = kPlacers) {
        eng::WorldServices s = testsupport::contentServices();
        world = std::make_unique<eng::World>(std::move(s));
        EXPECT_TRUE(world->loadSceneFileNow(scene));
        return *world;
    }
    // A frame without physics steps: first-frame work, frames, the end-of-frame removal.
    void frameWithoutSteps() { world->frame(0); }

    // A replaced aircraft may still be listed until the end-of-frame removal, and prototypes carry
    // the same name as their copies, so both are filtered out. What remains is the set of aircraft
    // really standing in the scene.
    std::vector<eng::Object*> aircraft() const {
        std::vector<eng::Object*> all, out;
        world->allObjects(all);
        for (eng::Object* o : all)
            if (o->name() == "Avião" && !o->destroyed() && !o->isPrototype()) out.push_back(o);
        return out;
    }
    // ASSERT_EQ cannot be used in a function that returns a reference, so the count is a soft
    // check. With no aircraft, at(0) throws and ends the test instead of reading past the vector;
    // with two, the failure is recorded and the first is returned.
    eng::Object& only() {
        auto a = aircraft();
        EXPECT_EQ(a.size(), 1u);
        return *a.at(0);
    }
    // Compares full paths, so it tells the models apart by a part below the given aircraft. Unlike
    // aircraft() it does not skip destroyed objects, so run a frame after a replacement before
    // asking.
    bool has(const eng::Object& o, const char* path) const {
        std::string want = o.path() + "/" + path;
        std::vector<eng::Object*> all;
        world->allObjects(all);
        for (eng::Object* x : all)
            if (x->path() == want) return true;
        return false;
    }

    std::unique_ptr<eng::World> world;
};

TEST_F(Placers, TheFourModelSetStartsAtOneSitsAtTheNormalsHeightAndStaysInRange) {
    eng::World& w = open();
    // Set before the first frame, so the later check for false shows that placing the aircraft
    // cleared it.
    Colidiu::colidiu = true;   // left by an earlier flight
    frameWithoutSteps();
    EXPECT_EQ(SelecionarAvião::aviaoID, 1);
    eng::Object& first = only();
    EXPECT_NE(first.get<eng::RigidBody>(), nullptr);
    EXPECT_TRUE(has(first, "AviãoInteiro/Asa")) << "number 1 is the trainer";
    // Directly below the placer; the height is the level ground's normal, not its top (5).
    const eng::Vec3 p = first.transform().position();
    // x and z come from the placer, while y is the y of the upward normal (0, 1, 0), hence 1.
    EXPECT_NEAR(p.x, 3, 1e-4);
    EXPECT_NEAR(p.y, 1, 1e-4);
    EXPECT_NEAR(p.z, -2, 1e-4);
    EXPECT_NEAR(first.transform().eulerAngles().y, 90, 1e-3) << "the placer's rotation";
    EXPECT_FALSE(Colidiu::colidiu) << "the new aircraft starts intact";
    EXPECT_FALSE(w.find("Anterior"));
    EXPECT_TRUE(w.find("Proximo"));

    // Starting from 1, each call adds 1, giving 2, 3 and 4. The frame after it lets the replaced
    // aircraft go before the count, and only() is called here just for its check that one is left.
    auto* seletor = w.find("Seletor")->get<SelecionarAvião>();
    for (int n = 2; n <= 4; ++n) {
        seletor->selecionarPŕoximo(1);
        frameWithoutSteps();
        EXPECT_EQ(SelecionarAvião::aviaoID, n);
        only();
    }
    EXPECT_TRUE(has(only(), "AviãoInteiro/NumeroLeme")) << "number 4 is the racer";
    EXPECT_FALSE(w.find("Proximo")) << "no step past 4";
    EXPECT_TRUE(w.find("Anterior"));

    // A number outside 1 to 4 places nothing (and the old aircraft is gone).
    SelecionarAvião::aviaoID = 4;
    // Calling the method directly gets past the hidden button: 4 + 1 = 5, which has no model.
    seletor->selecionarPŕoximo(1);
    frameWithoutSteps();
    EXPECT_TRUE(aircraft().empty());
}

TEST_F(Placers, TheFourModelSetTakesTheGroundUnderItOrKeepsItsLastPlace) {
    struct Case {
        const char* what;
        eng::Vec3 placer;
        eng::Vec3 expected;
    };
    // The normal of a 30 degree slope has y = cos 30° = 0.8660254, and that becomes the height,
    // with x and z still the placer's. In the second case no place is ever taken from the ground,
    // so the aircraft ends at the origin although the placer is at x 200.
    const Case cases[] = {
        {"a 30 degree slope", {100, 30, 3}, {100, 0.8660254f, 3}},
        {"untagged ground keeps the zero vector", {200, 30, 3}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the place found on the slope would carry over in the statics, and the
        // second case would not see the zero vector.
        resetSharedState();
        eng::World& w = open();
        // The placer does its work in the first frame, so it has to be moved before that frame
        // runs.
        w.find("Colocador")->transform().setPosition(c.placer);
        frameWithoutSteps();
        const eng::Vec3 p = only().transform().position();
        EXPECT_NEAR(p.x, c.expected.x, 1e-3);
        EXPECT_NEAR(p.y, c.expected.y, 1e-3);
        EXPECT_NEAR(p.z, c.expected.z, 1e-3);
    }
}

TEST_F(Placers, TheIndexedPlacerPutsTheSelectedModelOnTheHitPoint) {
    eng::World& w = open();
    // The four-model selector and placer are switched off before their first frame. Otherwise a
    // second aircraft would stand in the scene and only() would fail.
    w.find("Seletor")->setActive(false);
    w.find("Colocador")->setActive(false);
    eng::Object* menu = nullptr;
    std::vector<eng::Object*> all;
    w.allObjects(all);
    // The first test uses find() to show that a button is hidden, so an object that still has to
    // be switched on is picked from the full list instead.
    for (eng::Object* o : all)
        if (o->name() == "Instanciar_AviãoMenu") menu = o;
    ASSERT_NE(menu, nullptr);
    menu->setActive(true);
    frameWithoutSteps();
    auto* colocar = menu->get<ColocarAvião1>();
    eng::Object& trainer = only();
    EXPECT_TRUE(has(trainer, "AviãoInteiro/Asa"));
    const eng::Vec3 p = trainer.transform().position();
    EXPECT_NEAR(p.y, 5, 1e-4) << "on the top of the ground, under the aircraft-layer glass";
    EXPECT_NEAR(p.x, 3, 1e-4);
    EXPECT_NEAR(trainer.transform().eulerAngles().y, 45, 1e-3);

    SelecionarAvião1::aviaoID = 1;
    colocar->colocar();
    frameWithoutSteps();
    EXPECT_TRUE(has(only(), "AviãoInteiro/AsaSuperior")) << "index 1 is the biplane";

    // An empty slot and an index past the fleet place nothing.
    for (int id : {2, 3, -1}) {
        SCOPED_TRACE(id);
        // The biplane is placed first in each round, so an empty scene afterwards shows that the
        // old aircraft was removed even though nothing replaced it.
        SelecionarAvião1::aviaoID = 1;
        colocar->colocar();
        frameWithoutSteps();
        SelecionarAvião1::aviaoID = id;
        colocar->colocar();
        frameWithoutSteps();
        EXPECT_TRUE(aircraft().empty());
    }

    // Nothing below: the old aircraft is removed and none is placed.
    SelecionarAvião1::aviaoID = 0;
    colocar->colocar();
    frameWithoutSteps();
    // Makes sure there is an aircraft to lose; without it the final check would also pass on a
    // scene that was already empty.
    ASSERT_EQ(aircraft().size(), 1u);
    menu->transform().setPosition({-500, 20, -500});
    colocar->colocar();
    frameWithoutSteps();
    EXPECT_TRUE(aircraft().empty());
}

TEST_F(Placers, TheMenuModelTakesItsAuthoredCentreOfMass) {
    fg::TempDir dir("fg-shop");
    // The marker lies off the origin in y and z, so a body left with its centre at zero would
    // fail. Modelo has no position of its own, which lets the marker's local position be compared
    // directly with the body's centre.
    fg::writeAll(dir.file("menu.json"), R"({"objects": [
      {"name": "Modelo", "components": [
         {"class": "RigidBody", "isKinematic": true},
         {"class": "BoxCollider", "size": [2, 1, 6]},
         {"class": "AviaoMenu", "Center_Mass": "Modelo/Centro"}],
       "children": [{"name": "Centro", "position": [0, -0.4, 1.2]}]}]})");
    eng::World& w = open(dir.file("menu.json"));
    frameWithoutSteps();
    eng::RigidBody* body = w.find("Modelo")->get<eng::RigidBody>();
    EXPECT_EQ(AviaoMenu::Aviao.get(), body);
    const eng::Vec3 c = body->centerOfMass();
    EXPECT_NEAR(c.x, 0, 1e-5);
    EXPECT_NEAR(c.y, -0.4f, 1e-5);
    EXPECT_NEAR(c.z, 1.2f, 1e-5);
}

}  // namespace
