// Finding, hierarchy and copies.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/registry.h"
#include "engine/world.h"

namespace {

// Carries two references and a plain value, so the copying test can tell a reference that must be
// kept from one that must be remapped.
class Holder : public eng::Component {
public:
    eng::Ref<eng::Object> target;
    eng::Ref<eng::Transform> part;
    int value = 0;
};

}  // namespace

FG_SCRIPT(Holder) {
    c.field("target", &Holder::target).field("part", &Holder::part).field("value", &Holder::value);
}

namespace {

// gtest builds a new fixture for each test, so names and tags from one test's world can't answer
// another's searches.
struct FindTest : ::testing::Test {
    FindTest() : world(eng::WorldServices{}) { eng::debugLog().setEcho(nullptr); }
    eng::World world;
};

TEST_F(FindTest, ByNamePathAndTagActiveOnly) {
    auto& crashed = world.createObject("AviãoCrashed");
    auto& cockpit = world.createObject("Cockpit", &crashed.transform());
    // Shares its name with the child but has no parent, so a search by bare name has somewhere to
    // fall back to once the child is hidden.
    auto& other = world.createObject("Cockpit");
    other.setTag("aviao");
    cockpit.setTag("aviao");
    EXPECT_EQ(world.find("AviãoCrashed/Cockpit"), &cockpit);
    EXPECT_EQ(world.find("/AviãoCrashed/Cockpit"), &cockpit);
    // The last name exists, but not under such a parent, so the whole path has to match.
    EXPECT_EQ(world.find("Nope/Cockpit"), nullptr);
    crashed.setActive(false);
    EXPECT_EQ(world.find("AviãoCrashed/Cockpit"), nullptr);
    EXPECT_EQ(world.find("Cockpit"), &other);
    // The child was tagged later and would come first, but it is inactive through its parent.
    EXPECT_EQ(world.findWithTag("aviao"), &other);
    std::vector<eng::Object*> all;
    crashed.setActive(true);
    world.findAllWithTag("aviao", all);
    EXPECT_EQ(all.size(), 2u);
    other.setName("Renamed");
    EXPECT_EQ(world.find("Renamed"), &other);
    other.setTag("x");
    // The list still holds two objects from the search above. A size of 1 shows that the call
    // replaces the contents instead of adding to them.
    world.findAllWithTag("aviao", all);
    EXPECT_EQ(all.size(), 1u);
}

TEST_F(FindTest, ParentingKeepsWorldPoseAndDetachChildren) {
    auto& parent = world.createObject("p");
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setEulerAngles({0, 90, 0});
    auto& child = world.createObject("c");
    child.transform().setPosition({10, 0, 5});
    child.transform().setParent(&parent.transform());
    EXPECT_NEAR(child.transform().position().z, 5, 1e-4);
    EXPECT_NEAR(child.transform().position().x, 10, 1e-4);
    // The parent moves by -10 in x and keeps its turn, so the child moves by the same amount, from
    // (10, 0, 5) to (0, 0, 5).
    parent.transform().setPosition({0, 0, 0});
    EXPECT_NEAR(child.transform().position().x, 0, 1e-4);
    EXPECT_NEAR(child.transform().position().z, 5, 1e-4);
    parent.transform().detachChildren();
    EXPECT_EQ(child.transform().parent(), nullptr);
    // A child still attached would be carried along to x 100.
    parent.transform().setPosition({100, 0, 0});
    EXPECT_NEAR(child.transform().position().x, 0, 1e-4) << "detached children no longer follow";
    EXPECT_EQ(parent.transform().childCount(), 0);
}

TEST_F(FindTest, RotateAboutOwnAndWorldAxes) {
    auto& o = world.createObject("o");
    o.transform().setEulerAngles({0, 90, 0});                 // facing +x
    // After the yaw, a pitch of 10 degrees about the object's own x gives a forward of about
    // (0.98, -0.17, 0). About the world's x it would turn round its own facing direction and leave
    // f.y at 0, so the check on f.y tells the two spaces apart.
    o.transform().rotate(eng::Vec3{10, 0, 0}, eng::Space::Self);   // pitch about own x
    eng::Vec3 f = o.transform().forward();
    EXPECT_GT(f.x, 0.9f);
    EXPECT_LT(f.y, -0.1f) << "positive pitch is nose down";
    auto& w = world.createObject("w");
    w.transform().rotate(eng::Vec3{0, 1, 0}, 90, eng::Space::World);
    EXPECT_NEAR(w.transform().forward().x, 1, 1e-5);
}

TEST_F(FindTest, InstantiateCopiesHierarchyAndRemapsInnerReferences) {
    auto& root = world.createObject("Moeda");
    auto& mesh = world.createObject("Malha", &root.transform());
    auto& outside = world.createObject("Fora");
    auto& h = root.add<Holder>();
    // The target lies outside the copied hierarchy and the part inside it: the first must still
    // point at the same object, the second at its counterpart in the copy.
    h.target.reset(&outside);
    h.part.reset(&mesh.transform());
    h.value = 7;
    eng::Object* copy = world.instantiate(root, eng::Vec3{1, 2, 3}, eng::Quat{});
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &root);
    EXPECT_EQ(copy->name(), "Moeda");
    EXPECT_EQ(copy->transform().position(), (eng::Vec3{1, 2, 3}));
    auto* ch = copy->get<Holder>();
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(ch->value, 7);
    EXPECT_EQ(ch->target.get(), &outside) << "outside references stay";
    ASSERT_NE(ch->part.get(), nullptr);
    EXPECT_NE(ch->part.get(), &mesh.transform()) << "inner references point into the copy";
    // Being different from the original isn't enough: the part must hang under the copied root.
    EXPECT_EQ(ch->part->parent(), &copy->transform());
}

// Objects found by tag come newest tagged first, and stay in that order whatever else is
// retagged or destroyed around them, including among a crowd of untagged objects. A sweep
// of many at once rebuilds the indexes in creation order: then the newest made is first.
TEST_F(FindTest, ByTagNewestFirstThroughRetagsAndDestruction) {
    struct Case {
        const char* what;
        int crowd;            // untagged objects made before the tagged ones
        int destroyedCrowd;   // of those, destroyed at the end of the first frame
        // The names expected once b is gone, newest first. The order "adb" without b leaves "ad";
        // where the indexes are rebuilt in creation order, d was made after a and the result is
        // "da".
        const char* afterSweep;
    };
    const Case cases[] = {
        {"few", 3, 1, "ad"}, {"a crowd, a few go", 300, 10, "ad"}, {"a crowd, most go", 300, 200, "da"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has a world of its own, because leftover objects would change both the size of
        // the crowd and the untagged count.
        eng::World w{eng::WorldServices{}};
        std::vector<eng::Object*> crowd;
        for (int i = 0; i < c.crowd; ++i) crowd.push_back(&w.createObject("c" + std::to_string(i)));
        auto& a = w.createObject("a");
        auto& b = w.createObject("b");
        auto& d = w.createObject("d");
        for (eng::Object* o : {&a, &b, &d}) o->setTag("SoundTrack");
        auto names = [&] {
            std::vector<eng::Object*> found;
            w.findAllWithTag("SoundTrack", found);
            std::string s;
            for (eng::Object* o : found) s += o->name();
            return s;
        };
        EXPECT_EQ(names(), "dba");
        // Setting the tag it already has is not ignored: it moves the object to the front, from
        // "dba" to "adb".
        a.setTag("SoundTrack");   // tagged again: now the newest
        EXPECT_EQ(names(), "adb");
        for (int i = 0; i < c.destroyedCrowd; ++i) w.destroy(crowd[size_t(i) * 3 % crowd.size()]);
        w.destroy(&b);
        // Destruction takes effect at the end of a frame, so the new order can be checked only
        // after this.
        w.frame(0.02);
        EXPECT_EQ(names(), c.afterSweep);
        EXPECT_EQ(w.findWithTag("SoundTrack")->name(), std::string(1, c.afterSweep[0]));
        a.setTag("Untagged");
        EXPECT_EQ(names(), "d");
        std::vector<eng::Object*> untagged;
        w.findAllWithTag("Untagged", untagged);
        ASSERT_FALSE(untagged.empty());
        EXPECT_EQ(untagged.front(), &a) << "the newest untagged";
        // Counts the untagged objects by walking the whole world, independently of the tag search,
        // so an entry left behind or lost in a sweep shows up as a different size.
        size_t alive = 0;
        std::vector<eng::Object*> all;
        w.allObjects(all);
        for (eng::Object* o : all) alive += o->tag() == "Untagged";
        EXPECT_EQ(untagged.size(), alive);
        w.destroy(&d);
        w.frame(0.02);
        EXPECT_EQ(names(), "");
        EXPECT_EQ(w.findWithTag("SoundTrack"), nullptr);
    }
}

// A kept search answers as a fresh one through every change that can move the answer:
// renames (of the object or of an ancestor named in the path), activation and
// deactivation, destruction before and after the sweep, new objects, copies and
// reparenting. Each query is kept across all the steps, as a script keeps it across frames.
TEST_F(FindTest, AKeptSearchAnswersAsAFreshOneThroughEveryChange) {
    auto& route = world.createObject("Rota");
    auto& first = world.createObject("Waypoint_00", &route.transform());
    auto& second = world.createObject("Waypoint_01", &route.transform());
    auto& elsewhere = world.createObject("Outra");
    // Filled in by a later step and used by the one that destroys it. The steps capture it by
    // reference, so they see the value at the time they run.
    eng::Object* made = nullptr;
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // The steps build on one another and their order matters. After "another takes the name" the
    // second waypoint stays Waypoint_00, so once the first gets the name back two objects share
    // it, and switching the earliest off moves the answer to the other.
    const Step steps[] = {
        {"as built", [] {}},
        {"renamed away", [&] { first.setName("Passado"); }},
        {"another takes the name", [&] { second.setName("Waypoint_00"); }},
        {"the first gets it back", [&] { first.setName("Waypoint_00"); }},
        {"the earliest switched off", [&] { first.setActive(false); }},
        {"its parent switched off", [&] { route.setActive(false); }},
        {"both back on", [&] { route.setActive(true); first.setActive(true); }},
        {"a parent renamed", [&] { route.setName("Caminho"); }},
        {"moved under another parent", [&] { first.transform().setParent(&elsewhere.transform()); }},
        {"a new one of that name", [&] { made = &world.createObject("Waypoint_00", &route.transform()); }},
        {"a copy of the parent", [&] { world.instantiate(route, eng::Vec3{}, eng::Quat{}); }},
        {"destroyed, not yet swept", [&] { world.destroy(&first); }},
        {"swept", [&] { world.frame(0.02); }},
        {"the new one destroyed and swept", [&] { world.destroy(made); world.frame(0.02); }},
        {"the parent destroyed", [&] { world.destroy(&route); world.frame(0.02); }},
    };
    // Some of these find nothing for part or all of the run, since a remembered miss can go stale
    // too: "Passado" finds nothing at first, then the first waypoint for two steps, then nothing
    // again.
    const char* queries[] = {"Waypoint_00", "Waypoint_01", "Passado", "Rota/Waypoint_00",
                             "Caminho/Waypoint_00", "Outra/Waypoint_00", "/Caminho/Waypoint_01"};
    std::vector<eng::World::KeptFind> kept(std::size(queries));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        for (size_t i = 0; i < std::size(queries); ++i) {
            SCOPED_TRACE(queries[i]);
            // The search without a kept state sets the expected answer, so the test needs no table
            // of results for each step and query.
            eng::Object* fresh = world.find(queries[i]);
            EXPECT_EQ(world.find(queries[i], kept[i]), fresh);
            // The first call may have had to search again after the change; this one repeats the
            // question with the world untouched.
            EXPECT_EQ(world.find(queries[i], kept[i]), fresh) << "asked again unchanged";
        }
    }
    // One kept search asked for different names in turn answers for the name asked.
    eng::World::KeptFind shared;
    // No Waypoint_01 is left by now, so the shared search first remembers a miss, which must not
    // be given as the answer for "Outra".
    EXPECT_EQ(world.find("Waypoint_01", shared), world.find("Waypoint_01"));
    EXPECT_EQ(world.find("Outra", shared), &elsewhere);
}

}  // namespace
