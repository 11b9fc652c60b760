// The tree printer that checks a scene rewritten with templates: the same objects print
// the same text however the file writes them, and any difference in what is built (a
// value, a place, a reference's target, an order) prints differently.
#include <gtest/gtest.h>

#include "engine/core/scene_desc.h"
#include "scene_tree.h"
#include "scenes/scene_files.h"

namespace {

// Two lamps and a button bound to one of two controllers, written out.
const char* kInline = R"({"objects": [
  {"name": "Poste", "position": [4, 0, 2], "children": [
    {"name": "Luz", "position": [0, 3, 0], "components": [{"class": "MeshRenderer", "mesh": {"shape": "sphere", "radius": 0.4}, "color": "#ffd23f"}]}]},
  {"name": "Poste", "position": [8, 0, 2], "children": [
    {"name": "Luz", "position": [0, 3, 0], "components": [{"class": "MeshRenderer", "mesh": {"shape": "sphere", "radius": 0.4}, "color": "#ffd23f"}]}]},
  {"name": "Controles", "components": [{"class": "Acelerar_Freiar"}]},
  {"name": "Reserva", "components": [{"class": "Acelerar_Freiar"}]},
  {"name": "Botao", "components": [{"class": "Button", "onClick": [{"target": "Controles", "call": "Acelerar_Freiar.TremDePouso", "arg": true}]}]}]})";

// The same lamp as in kInline but without a position, which each use in a scene supplies. The
// child's position is relative to the post, so it stays in the template.
const char* kPoste = R"({"name": "Poste", "children": [
    {"name": "Luz", "position": [0, 3, 0], "components": [{"class": "MeshRenderer", "mesh": {"shape": "sphere", "radius": 0.4}, "color": "#ffd23f"}]}]})";

// Each call overwrites the same scene file and reads it with a new reader, so one case's reader
// never serves the next. A scene that can't be read gives an empty string.
std::string print(const ScratchContent& c, const std::string& scene) {
    c.write("scenes/s.json", scene);
    auto reader = eng::createJsonSceneReader(c.root());
    std::string error;
    auto d = reader->readScene("s", error);
    if (!d) {
        // ADD_FAILURE records the error without returning, which lets a function that returns a
        // string use it. The caller has to stop on the empty result.
        ADD_FAILURE() << error;
        return {};
    }
    return printSceneTree(*d);
}

TEST(SceneTree, PrintsWhatIsBuiltNotHowItIsWritten) {
    ScratchContent c;
    // The template has to be on disk before a scene that names it is read. The same scratch
    // content serves all the cases, so writing it once is enough.
    c.write("templates/poste.json", kPoste);
    const std::string reference = print(c, kInline);
    ASSERT_FALSE(reference.empty());

    // Starts with a comma and leaves the list open, to follow a case's lamps and be followed by
    // its button. The objects come in kInline's order, since their numbers are part of the text.
    const std::string controls = R"(, {"name": "Controles", "components": [{"class": "Acelerar_Freiar"}]}, {"name": "Reserva", "components": [{"class": "Acelerar_Freiar"}]})";
    const std::string bound = controls + R"(, {"name": "Botao", "components": [{"class": "Button", "onClick": [{"target": "Controles", "call": "Acelerar_Freiar.TremDePouso", "arg": true}]}]}]})";
    struct Case {
        const char* what;
        std::string scene;
        bool same;
    };
    // The repeat row starts at x 4 and steps by 4, giving 4 and 8 as written out by hand. Next to
    // 8 floats are 2^-20 apart, about 0.00000095, so 8.000001 rounds to the very next float; six
    // significant digits would print both as 8. The other colour differs by one in its last
    // channel, 3f against 40.
    const Case cases[] = {
        {"copies of a template", std::string(R"({"objects": [{"template": "poste", "position": [4, 0, 2]}, {"template": "poste", "position": [8, 0, 2]})") + bound, true},
        {"a row of copies", std::string(R"({"objects": [{"template": "poste", "position": [4, 0, 2], "repeat": {"count": 2, "step": [4, 0, 0]}})") + bound, true},
        {"an override of the value the file had", std::string(R"({"objects": [{"template": "poste", "position": [4, 0, 2]}, {"template": "poste", "position": [8, 0, 2], "overrides": {"Luz": {"MeshRenderer": {"color": "#ffd23f"}}}})") + bound, true},
        {"another colour", std::string(R"({"objects": [{"template": "poste", "position": [4, 0, 2]}, {"template": "poste", "position": [8, 0, 2], "overrides": {"Luz": {"MeshRenderer": {"color": "#ffd240"}}}})") + bound, false},
        {"another place, by a float's last bit", std::string(R"({"objects": [{"template": "poste", "position": [4, 0, 2]}, {"template": "poste", "position": [8.000001, 0, 2]})") + bound, false},
        {"the copies in the other order", std::string(R"({"objects": [{"template": "poste", "position": [8, 0, 2]}, {"template": "poste", "position": [4, 0, 2]})") + bound, false},
        {"a binding to another target", std::string(R"({"objects": [{"template": "poste", "position": [4, 0, 2]}, {"template": "poste", "position": [8, 0, 2]})") + controls + R"(, {"name": "Botao", "components": [{"class": "Button", "onClick": [{"target": "Reserva", "call": "Acelerar_Freiar.TremDePouso", "arg": true}]}]}]})", false},
        {"a binding with another argument", std::string(R"({"objects": [{"template": "poste", "position": [4, 0, 2]}, {"template": "poste", "position": [8, 0, 2]})") + controls + R"(, {"name": "Botao", "components": [{"class": "Button", "onClick": [{"target": "Controles", "call": "Acelerar_Freiar.TremDePouso", "arg": false}]}]}]})", false},
        {"an unbound button", std::string(R"({"objects": [{"template": "poste", "position": [4, 0, 2]}, {"template": "poste", "position": [8, 0, 2]})") + controls + R"(, {"name": "Botao", "components": [{"class": "Button"}]}]})", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const std::string printed = print(c, k.scene);
        // Without this, a scene that failed to read would count as different from the reference
        // and satisfy the cases that expect a difference.
        ASSERT_FALSE(printed.empty());
        EXPECT_EQ(printed == reference, k.same) << printed;
    }
}

}  // namespace
