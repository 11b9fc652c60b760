// A parsed, validated scene or template: a flat list of objects (parents before
// children) whose references are already resolved to indices. The world builds live
// objects from it. Produced by the scene-file reader.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/render_frame.h"
#include "engine/math.h"
#include "engine/mesh.h"
#include "engine/registry.h"

namespace eng {

// A reference: an object of the same description, a template by name, or none.
struct RefTarget {
    int object = -1;            // index into SceneDesc::objects
    std::string templateName;   // when set, a copy source made from that template
    bool isNull() const { return object < 0 && templateName.empty(); }
};

struct BindingDesc {
    RefTarget target;
    std::string className;
    std::string operation;
    Value argument;
};

using FieldData = std::variant<std::monostate,   // absent text
                               bool, int, float, std::string, Vec2, Vec3, Color, Quat,
                               std::vector<bool>, std::vector<int>, std::vector<float>,
                               std::vector<std::string>, std::vector<Vec3>, std::vector<PixelRect>,
                               RefTarget, std::vector<RefTarget>,
                               MeshDesc, std::vector<BindingDesc>>;

struct FieldValue {
    const FieldInfo* field = nullptr;
    FieldData data;
};

struct ComponentDesc {
    const ClassInfo* cls = nullptr;
    bool enabled = true;
    std::vector<FieldValue> values;
};

struct ObjectDesc {
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    bool keepAcrossLoads = false;
    Vec3 position;      // local
    Quat rotation;      // local
    Vec3 scale{1, 1, 1};
    int parent = -1;    // index, -1 for a root
    std::string path;   // for messages
    std::vector<ComponentDesc> components;
};

struct SceneDesc {
    std::string name;   // scene or template name
    std::string file;   // the file it came from
    std::vector<ObjectDesc> objects;
    Lighting lighting;
};

// Reads scene and template files under a content root. Implemented on nlohmann-json.
class SceneReader {
public:
    virtual ~SceneReader() = default;
    // Parses content/scenes/NAME.json (templates expanded). On failure returns null and
    // sets `error` to a message naming the file, the object path and the field.
    virtual std::shared_ptr<const SceneDesc> readScene(const std::string& name, std::string& error) = 0;
    // The same, telling `progress` how far the reading has got (0 to 1, rising) while it
    // goes, so a loading screen can show it. A reader that cannot tell says nothing.
    using ReadProgress = std::function<void(float)>;
    virtual std::shared_ptr<const SceneDesc> readSceneReporting(const std::string& name, std::string& error,
                                                                const ReadProgress& progress) {
        (void)progress;
        return readScene(name, error);
    }
    virtual std::shared_ptr<const SceneDesc> readSceneFile(const std::string& path, std::string& error) = 0;
    // content/templates/NAME.json: one root object (index 0).
    virtual std::shared_ptr<const SceneDesc> readTemplate(const std::string& name, std::string& error) = 0;
    virtual const std::string& contentRoot() const = 0;
};

std::unique_ptr<SceneReader> createJsonSceneReader(const std::string& contentRoot);

}  // namespace eng
