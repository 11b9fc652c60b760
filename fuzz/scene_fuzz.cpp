// Scene and template files: the input is one file's bytes, read as a scene and as a
// template through the real reader. A scene that reads is then built in a World with
// Bullet physics (every class's created work runs), and the host's own components get
// two physics steps and a render snapshot: meshes, colliders, bodies, widgets and
// cameras on whatever values the file gave them. The game's scripts are disabled first,
// since their per-frame work expects the objects of a real level.
//
// The promise: a bad file gives an error message, never a crash, a hang or a sanitizer
// report; a file the reader accepts builds.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/core/physics_system.h"
#include "engine/core/render_frame.h"
#include "engine/core/scene_desc.h"
#include "engine/world.h"
#include "fuzz_support.h"
#include "state/shared_state.h"

namespace {

namespace fs = std::filesystem;

// A content folder with the game's own templates, so scenes can copy them; the input is
// written as scenes/fuzz.json and as templates/fuzz.json.
struct Content {
    std::string root = fuzz::scratchDir() + "/content";
    std::string scene = root + "/scenes/fuzz.json";
    std::string templ = root + "/templates/fuzz.json";

    Content() {
        fuzz::quietLog();
        fs::create_directories(root + "/scenes");
        fs::create_directories(root + "/templates");
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(std::string(FG_CONTENT_DIR) + "/templates", ec))
            if (e.path().extension() == ".json")
                fs::copy_file(e.path(), root + "/templates/" + e.path().filename().string(),
                              fs::copy_options::overwrite_existing, ec);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Content content;
    std::string_view bytes = fuzz::asText(data, size);
    fuzz::writeFile(content.scene, bytes);
    fuzz::writeFile(content.templ, bytes);

    // A fresh reader each time: templates are cached for the reader's life.
    bool sceneRead = false;
    {
        auto reader = eng::createJsonSceneReader(content.root);
        std::string error;
        auto scene = reader->readSceneFile(content.scene, error);
        if (!scene && error.empty()) fuzz::violated("a scene was refused without a message");
        sceneRead = scene != nullptr;
        fuzz::note(sceneRead ? "scene read" : "scene refused", error);

        error.clear();
        auto templ = reader->readTemplate("fuzz", error);
        if (!templ && error.empty()) fuzz::violated("a template was refused without a message");
        if (templ && templ->objects.empty()) fuzz::violated("a template was read without objects");
        fuzz::note(templ ? "template read" : "template refused", error);
    }

    if (sceneRead) {
        eng::WorldServices services;
        services.scenes = eng::createJsonSceneReader(content.root);
        services.physics = [](eng::World& w) { return eng::createBulletPhysics(w); };
        eng::World world(std::move(services));
        if (!world.loadSceneFileNow(content.scene)) fuzz::violated("a scene that reads did not load");
        std::vector<eng::Object*> all;
        world.allObjects(all);
        for (eng::Object* o : all)
            for (const auto& c : o->components())
                if (!c->classInfo().builtIn) c->setEnabled(false);
        world.frame(2 * world.fixedDeltaTime());
        eng::RenderFrame frame;
        world.buildRenderFrame(frame);
    }
    resetSharedState();
    fuzz::forgetLog();
    return 0;
}
