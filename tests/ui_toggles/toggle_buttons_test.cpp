// Toggle buttons that show what they switch: on the real flight scene, the gear and
// autopilot buttons are lit while their flag is on and dimmed while it is off, whoever
// changed the flag; and a scene that names a flag that does not exist does not load.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/physics_system.h"
#include "engine/core/scene_desc.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "state/shared_state.h"
#include "support/content_services.h"
#include "support/temp_files.h"

namespace {

// Root handed to the scene reader below. The two literals are joined at compile time, so
// FG_SOURCE_DIR has to be a string literal.
const std::string kContent = FG_SOURCE_DIR "/content";

// Starts each test with reset static flags and a world with no scene loaded yet; the test loads it
// itself. The world is destroyed before the second reset, so flags changed during its teardown are
// reset as well.
struct FlightScreen : ::testing::Test {
    FlightScreen() {
        eng::debugLog().setEcho(nullptr);
        resetSharedState();
        world = std::make_unique<eng::World>(testsupport::contentServices());
    }
    ~FlightScreen() override {
        world.reset();
        resetSharedState();
    }
    eng::Button& button(const char* name) { return *world->find(name)->get<eng::Button>(); }
    void frame() { world->frame(1.0 / 60); }

    std::unique_ptr<eng::World> world;
};

TEST_F(FlightScreen, GearAndAutopilotButtonsAreLitExactlyWhileTheirFlagIsOn) {
    ASSERT_TRUE(world->loadSceneNow("Level_01"));
    frame();
    eng::Button& gear = button("Gear");
    eng::Button& autopilot = button("BotaoPilotoAutomatico");

    // Who is clicked in a step; Nobody leaves the flags as loaded, which checks the starting look.
    enum Who { Nobody, GearButton, AutopilotButton };
    struct Step {
        const char* what;
        Who who;
        bool gearDown, autopilotOn;
    };
    // The steps build on each other and list the flags expected after the click. The gear is
    // raised a second time so that the autopilot has something to lower: false and false become
    // true and true. Switching the autopilot off then leaves the gear down.
    const Step steps[] = {
        {"at the start", Nobody, true, false},
        {"gear raised", GearButton, false, false},
        {"gear lowered", GearButton, true, false},
        {"gear raised again", GearButton, false, false},
        {"autopilot on: it lowers the gear itself", AutopilotButton, true, true},
        {"autopilot off", AutopilotButton, true, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.who == GearButton) {
            EXPECT_TRUE(world->ui().click(*world->find("Gear")));
        }
        if (s.who == AutopilotButton) {
            EXPECT_TRUE(world->ui().click(*world->find("BotaoPilotoAutomatico")));
        }
        frame();
        // The buttons' operations are unchanged: a click toggles the flag.
        ASSERT_EQ(Acelerar_Freiar_static::tremdePouso, s.gearDown);
        // A wrong flag ends the test here, since the looks below are judged against the expected
        // flags.
        ASSERT_EQ(Acelerar_Freiar_static::pilotoAutomatico, s.autopilotOn);
        EXPECT_EQ(gear.lit(), s.gearDown);
        EXPECT_EQ(autopilot.lit(), s.autopilotOn);
        EXPECT_EQ(gear.tint(), s.gearDown ? gear.normalColor : gear.dimmedColor);
        EXPECT_EQ(autopilot.tint(), s.autopilotOn ? autopilot.normalColor : autopilot.dimmedColor);
    }
    // The plain buttons keep one look.
    EXPECT_TRUE(button("BotaoAcelerar").lit());
}

TEST(ToggleButtonScene, ABadFlagNameIsALoadErrorNamingTheField) {
    struct Case {
        const char* litBy;   // JSON
        const char* error;
    };
    // litBy is pasted into the scene as raw JSON, so the text cases carry their own quotes and the
    // last is a bare boolean. The names fail in two ways: the first two are not found, the next
    // two exist but are not a bool.
    const Case cases[] = {
        {R"("Acelerar_Freiar.semTal")", "unknown class-wide value 'Acelerar_Freiar.semTal'"},
        {R"("pilotoAutomatico")", "unknown class-wide value 'pilotoAutomatico'"},
        {R"("pontuacao.moedas")", "class-wide value 'pontuacao.moedas' is not a bool"},
        {R"("Aviao2.Aviao")", "class-wide value 'Aviao2.Aviao' is not a bool"},
        {"true", "expected text, got true"},
    };
    fg::TempDir dir("fg-toggles");
    auto reader = eng::createJsonSceneReader(kContent);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.litBy);
        std::string file = dir.file("toggle.json");
        fg::writeAll(file, std::string(R"({"objects": [{"name": "HUD", "children": [{"name": "Gear", "components": [
            {"class": "RectTransform"}, {"class": "Image", "picture": "gear"},
            {"class": "Button", "litBy": )") + c.litBy + "}]}]}]}");
        std::string error;
        EXPECT_EQ(reader->readSceneFile(file, error), nullptr);
        // The path comes from the nesting, HUD then its child Gear, and the message has to carry
        // the exact place as well as the reason.
        EXPECT_NE(error.find("object 'HUD/Gear', component 'Button', field 'litBy': " + std::string(c.error)),
                  std::string::npos)
            << error;
        EXPECT_NE(error.find("toggle.json"), std::string::npos) << error;
    }
}

}  // namespace
