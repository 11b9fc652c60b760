// Input timelines: the input is a timeline file's text, parsed against the game's real
// classes and shared values. What parses is played as flight-sim plays it: the lines at
// time 0, then a small scene with the game's controls is loaded, then every other line
// at once.
//
// The promise: a bad line gives "SOURCE:LINE: why", never a crash, a hang or a sanitizer
// report; a parsed timeline plays without crashing (a missing object is an error).
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/scene_desc.h"
#include "engine/world.h"
#include "fuzz_support.h"
#include "state/shared_state.h"
#include "timeline.h"

namespace {

// The controls a timeline presses, clicks, slides and calls.
constexpr const char* kControls = R"({"objects": [
  {"name": "Controles", "components": [{"class": "Acelerar_Freiar"}]},
  {"name": "AjusteSom", "components": [{"class": "AjusteSom", "SliderMusica": "HUD/Musica"}]},
  {"name": "HUD", "layer": 5, "components": [{"class": "Canvas"}], "children": [
    {"name": "BotaoAcelerar", "layer": 5, "components": [
      {"class": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "anchoredPosition": [-120, 130], "sizeDelta": [170, 170]},
      {"class": "Image", "picture": "circle"},
      {"class": "Button",
       "onPress": [{"target": "Controles", "call": "Acelerar_Freiar.BotaoAcelerar", "arg": true}],
       "onRelease": [{"target": "Controles", "call": "Acelerar_Freiar.BotaoAcelerar", "arg": false}]}]},
    {"name": "Gear", "layer": 5, "components": [
      {"class": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "anchoredPosition": [-90, -90], "sizeDelta": [110, 110]},
      {"class": "Button", "onClick": [{"target": "Controles", "call": "Acelerar_Freiar.TremDePouso", "arg": true}]}]},
    {"name": "Musica", "layer": 5, "components": [
      {"class": "RectTransform", "sizeDelta": [360, 36]},
      {"class": "Slider", "value": 0.45, "onValueChanged": [{"target": "AjusteSom", "call": "AjusteSom.VolumeMusica"}]}]}]}
]})";

struct Content {
    std::string root = fuzz::scratchDir() + "/content";
    std::string scene = root + "/scenes/controls.json";
    Content() {
        fuzz::quietLog();
        std::filesystem::create_directories(root + "/scenes");
        fuzz::writeFile(scene, kControls);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Content content;
    // The registry is complete once a world exists; a fresh one per input, since a
    // timeline changes its input, its store and may quit it.
    eng::WorldServices services;
    services.scenes = eng::createJsonSceneReader(content.root);
    eng::World world(std::move(services));

    const std::string source = "fuzz.txt";
    std::vector<timeline::Action> actions;
    std::string error;
    if (!timeline::parse(fuzz::asText(data, size), source, actions, error)) {
        if (error.rfind(source + ":", 0) != 0) fuzz::violated("a refused timeline names no line", error);
        fuzz::note("refused", error);
    } else {
        for (size_t i = 1; i < actions.size(); ++i)
            if (actions[i].time < actions[i - 1].time) fuzz::violated("actions out of time order");
        timeline::Player player(world, std::move(actions), source);
        bool played = player.applyStart(error);
        if (played && !player.quit()) {
            if (!world.loadSceneFileNow(content.scene)) fuzz::violated("the controls scene did not load");
            world.frame(1.0 / 60);
            played = player.applyDue(std::numeric_limits<double>::max(), error);
        }
        if (!played && error.rfind(source + ":", 0) != 0) fuzz::violated("a failed line is not named", error);
        fuzz::note(played ? "played" : "parsed, not played", error);
    }
    resetSharedState();
    fuzz::forgetLog();
    return 0;
}
