// Broken scene files: each gives one message naming the file, the object path and the
// field at fault, and nothing is built.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/core/scene_desc.h"
#include "scene_files.h"
#include "test_classes.h"

namespace {

// One row of the table: a set of files with a fault in it, and the pieces of text its message must
// hold. The row owns none of its text. gtest copies the rows, pointers included, so what they
// point at must live until the tests have run. String literals do, and nestedArrays keeps its
// texts in a static container for the same reason.
struct BrokenCase {
    // Shown on failure by PrintTo and turned into the test's name by caseName. Two labels must
    // therefore differ in more than spaces and punctuation: "mass zero" and "mass-zero" would both
    // become mass_zero, and gtest refuses duplicate names.
    const char* label;
    const char* scene;                                          // scenes/case.json
    // File names without folder or extension, each with its text; {} writes no template at all.
    // For a case such as "missing template" the absent file is itself the fault. In "broken
    // template names its own file" the name t becomes templates/t.json, and the message must name
    // that file and also, with "used by", the scene object that asked for it.
    std::vector<std::pair<const char*, const char*>> templates;  // templates/NAME.json
    // Each piece is searched for on its own, so their order is not checked and the words between
    // them may change. The pieces pin down the blamed key as well as the reason: nearClip 5000
    // alone must be blamed on nearClip, with the default farClip 3000 named, whereas nearClip 10
    // with farClip 10 must be blamed on farClip.
    std::vector<const char*> expected;                          // substrings of the message
};

// Objects the cases refer to: "Alvo" carries a Pinger, "Nu" nothing.
#define TARGETS R"({"name": "Alvo", "components": [{"class": "Pinger"}]}, {"name": "Nu"})"
// A scene with the two targets first and then an Everything component on B, a child of A, so that
// a message has to give the full path 'A/B' and not just the object's name. The macro joins
// adjacent string literals, so its argument must be a literal too. It has already written a comma
// after the class, so the argument needs at least one "key": value pair; an empty one would leave
// a trailing comma and test the JSON syntax instead of the field.
#define WITH(fields) R"({"objects": [)" TARGETS R"(, {"name": "A", "children": [{"name": "B", "components": [{"class": "Everything", )" fields R"(}]}]}]})"
// Puts one binding in the onPress array of that component, so its faults are reported at field
// 'onPress'[0]. A binding can aim at Alvo, which has the Pinger, at Nu, which exists but lacks it,
// or at a name that is not in the scene; these three give the good target and the two ways a
// target can fail.
#define BIND(binding) WITH(R"("onPress": [)" binding "]")
// A host component at 'A/B': HOST("RigidBody", R"("mass": 0)").
#define HOST(cls, fields) R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"class": ")" cls R"(", )" fields R"(}]}]}]})"
// A macro and not a constant, so that it joins the literal before it: "field 'direction': 3 "
// OUT_OF_RANGE becomes one piece that also pins the refused value. Numbers that do not fit their
// type are worded differently, "out of the int range" or "out of the float range", and so cannot
// satisfy a case that expects this text.
#define OUT_OF_RANGE "is out of range"

// The template shared by the copy and override cases. Its root has an Everything but no Pinger,
// and its child Brilho has no component, so one text serves several faults: '.' reaches a
// component to override, 'Brilho' is found but lacks the class, 'Nope' is not found at all, and a
// Pinger reference to the template has nothing to point at. Adding a component here can make some
// of those cases readable.
const char* kCoin = R"({"name": "Moeda", "components": [{"class": "Everything"}], "children": [{"name": "Brilho"}]})";

// `depth` arrays, one inside the other, as the value of a field.
const char* nestedArrays(int depth) {
    // Built once, on the first call, which comes while kCases is being initialised. Adding to the
    // end of a deque does not move the strings already in it, so pointers handed out by earlier
    // calls stay good; a vector could move them when it grows.
    static std::deque<std::string> made;   // the texts stay where they are
    // The document around the value is already three levels deep: the top object, the objects
    // array and the object A. With 98 arrays the depth is 101 and the limit of 100 is passed. With
    // 97 it is exactly 100, so the file is parsed and the fault becomes the next one, an array
    // where 'tag' wants text.
    made.push_back(R"({"objects": [{"name": "A", "tag": )" + std::string(size_t(depth), '[') +
                   std::string(size_t(depth), ']') + "}]}");
    // The pointer goes straight into a row of kCases, which keeps no copy of the text.
    return made.back().c_str();
}

// Give a row one fault only, since a single message comes back and a second fault could hide the
// first. Some refusals follow from arithmetic: 50 copies 4 apart cannot fit an area of 10 by 10,
// because discs of radius 2 around them would have to lie within 14 by 14, and 196 divided by
// 12.57 leaves room for fewer than 16. The keep-clear rectangle from -1 to 11 covers that whole
// area, hence "only 0 of 3". A copy with no name of its own is reported under the template's root
// name, as 'Moeda'.
const std::vector<BrokenCase> kCases = {
    // --- the file itself ---
    {"nested deeper than the limit", nestedArrays(98), {}, {"scenes/case.json: ", "nested deeper than 100 levels"}},
    {"nested at the limit", nestedArrays(97), {}, {"object 'A', key 'tag'", "expected text"}},
    {"text after the document", R"({"objects": []} {})", {}, {"scenes/case.json: ", "line 1"}},
    {"malformed JSON with its line", "{\n  \"objects\": [\n    {\"name\": \"A\" \"tag\": \"x\"}\n  ]\n}", {},
     {"scenes/case.json: ", "line 3, column"}},
    {"not JSON at all", "objects", {}, {"scenes/case.json: ", "line 1"}},
    {"unknown top-level key", R"({"objcts": []})", {}, {"scenes/case.json: ", "unknown key 'objcts'"}},
    {"objects not an array", R"({"objects": {}})", {}, {"key 'objects'", "expected an array"}},
    {"lighting colour", R"({"lighting": {"fog": [1, 1]}})", {}, {"case.json: lighting, key 'fog'", "expected colour"}},
    {"lighting zero sun", R"({"lighting": {"sunDirection": [0, 0, 0]}})", {}, {"key 'sunDirection'", "zero"}},

    // --- objects ---
    {"missing name", R"({"objects": [{"tag": "x"}]})", {}, {"object 'objects[0]'", "missing name"}},
    {"row without a count", R"({"objects": [{"name": "A", "repeat": {"step": [0, 0, 1]}}]})", {},
     {"object 'A', key 'repeat'", "missing \"count\""}},
    {"row of no objects", R"({"objects": [{"name": "A", "repeat": {"count": 0, "step": [0, 0, 1]}}]})", {},
     {"key 'repeat', key 'count'", "outside 1..1000"}},
    {"row step not a vector", R"({"objects": [{"name": "A", "repeat": {"count": 2, "step": 3}}]})", {},
     {"key 'repeat', key 'step'", "expected"}},
    {"row with an unknown key", R"({"objects": [{"name": "A", "repeat": {"count": 2, "step": [0, 0, 1], "gap": 1}}]})", {},
     {"key 'repeat'", "unknown key 'gap'"}},
    {"row on a template root", R"({"objects": [{"template": "moeda"}]})",
     {{"moeda", R"({"name": "Moeda", "repeat": {"count": 2, "step": [0, 0, 1]}})"}}, {"unknown key 'repeat'"}},
    // --- scatters: every field checked where it sits ---
#define SCATTER(fields) R"({"objects": [{"name": "Chao", "components": [{"class": "MeshRenderer", "mesh": {"shape": "terrain", "size": [100, 0, 100]}}]}, {"name": "Laje", "components": [{"class": "MeshRenderer", "mesh": {"shape": "box"}}]}, {"name": "T", "scatter": )" fields R"(}]})"
    {"scatter without a count", SCATTER(R"({"area": [[0, 0], [10, 10]], "seed": 1})"), {},
     {"object 'T', key 'scatter'", "missing \"count\""}},
    {"scatter without a seed", SCATTER(R"({"count": 2, "area": [[0, 0], [10, 10]]})"), {},
     {"key 'scatter'", "missing \"seed\""}},
    {"scatter of no copies", SCATTER(R"({"count": 0, "area": [[0, 0], [10, 10]], "seed": 1})"), {},
     {"key 'scatter', key 'count'", "outside 1..1000"}},
    {"scatter past the limit", SCATTER(R"({"count": 1001, "area": [[0, 0], [1000, 1000]], "seed": 1})"), {},
     {"key 'scatter', key 'count'", "count 1001 is outside 1..1000"}},
    {"scatter area of one corner", SCATTER(R"({"count": 2, "area": [[0, 0]], "seed": 1})"), {},
     {"key 'scatter', key 'area'", "expected a rectangle"}},
    {"scatter area corners swapped", SCATTER(R"({"count": 2, "area": [[10, 0], [0, 10]], "seed": 1})"), {},
     {"key 'scatter', key 'area'", "first corner must lie below the second"}},
    {"scatter area corner of three", SCATTER(R"({"count": 2, "area": [[0, 0, 0], [10, 10]], "seed": 1})"), {},
     {"key 'scatter', key 'area'[0]", "expected 2D vector"}},
    {"scatter area beyond the world", SCATTER(R"({"count": 2, "area": [[0, 0], [200000, 10]], "seed": 1})"), {},
     {"key 'scatter', key 'area'", "beyond 100000"}},
    {"scatter seed not whole", SCATTER(R"({"count": 2, "area": [[0, 0], [10, 10]], "seed": 1.5})"), {},
     {"key 'scatter', key 'seed'", "expected int"}},
    {"scatter spacing negative", SCATTER(R"({"count": 2, "area": [[0, 0], [10, 10]], "seed": 1, "minSpacing": -1})"), {},
     {"key 'scatter', key 'minSpacing'", "negative"}},
    {"scatter keep-clear not a list", SCATTER(R"({"count": 2, "area": [[0, 0], [10, 10]], "seed": 1, "keepClear": [[0, 0], [1, 1]]})"), {},
     {"key 'scatter', key 'keepClear'[0][0]", "expected 2D vector"}},
    {"scatter keep-clear inverted", SCATTER(R"({"count": 2, "area": [[0, 0], [10, 10]], "seed": 1, "keepClear": [[[0, 0], [1, 1]], [[5, 5], [4, 6]]]})"), {},
     {"key 'scatter', key 'keepClear'[1]", "first corner must lie below"}},
    {"scatter unknown key", SCATTER(R"({"count": 2, "area": [[0, 0], [10, 10]], "seed": 1, "spacing": 3})"), {},
     {"key 'scatter'", "unknown key 'spacing'"}},
    {"scatter too crowded", SCATTER(R"({"count": 50, "area": [[0, 0], [10, 10]], "seed": 1, "minSpacing": 4})"), {},
     {"object 'T', key 'scatter'", "room for only", "of 50 copies"}},
    {"scatter all kept clear", SCATTER(R"({"count": 3, "area": [[0, 0], [10, 10]], "seed": 1, "keepClear": [[[-1, -1], [11, 11]]]})"), {},
     {"key 'scatter'", "room for only 0 of 3 copies"}},
    {"scatter on no terrain", SCATTER(R"({"count": 2, "area": [[0, 0], [10, 10]], "seed": 1, "onTerrain": "Solo"})"), {},
     {"key 'scatter', key 'onTerrain'", "'Solo' names no object read before this one"}},
    {"scatter on a box", SCATTER(R"({"count": 2, "area": [[0, 0], [10, 10]], "seed": 1, "onTerrain": "Laje"})"), {},
     {"key 'onTerrain'", "'Laje' has no MeshRenderer with a terrain mesh"}},
    {"scatter on a terrain read later", R"({"objects": [{"name": "T", "scatter": {"count": 2, "area": [[0, 0], [10, 10]], "seed": 1, "onTerrain": "Chao"}}, {"name": "Chao", "components": [{"class": "MeshRenderer", "mesh": {"shape": "terrain"}}]}]})", {},
     {"key 'onTerrain'", "names no object read before this one"}},
    {"scatter on a turned terrain", R"({"objects": [{"name": "Chao", "rotation": [0, 30, 0], "components": [{"class": "MeshRenderer", "mesh": {"shape": "terrain"}}]}, {"name": "T", "scatter": {"count": 2, "area": [[0, 0], [10, 10]], "seed": 1, "onTerrain": "Chao"}}]})", {},
     {"key 'onTerrain'", "turned or scaled"}},
    {"scatter below a scaled parent on a terrain", R"({"objects": [{"name": "Chao", "components": [{"class": "MeshRenderer", "mesh": {"shape": "terrain"}}]}, {"name": "P", "scale": 2, "children": [{"name": "T", "scatter": {"count": 2, "area": [[0, 0], [10, 10]], "seed": 1, "onTerrain": "Chao"}}]}]})", {},
     {"object 'P/T', key 'scatter', key 'onTerrain'", "parent", "turned or scaled"}},
    {"scatter onTerrain not text", SCATTER(R"({"count": 2, "area": [[0, 0], [10, 10]], "seed": 1, "onTerrain": true})"), {},
     {"key 'onTerrain'", "expected text"}},
    {"scatter randomYaw not a bool", SCATTER(R"({"count": 2, "area": [[0, 0], [10, 10]], "seed": 1, "randomYaw": 1})"), {},
     {"key 'randomYaw'", "expected bool"}},
    {"row and scatter at once", R"({"objects": [{"name": "T", "repeat": {"count": 2, "step": [1, 0, 0]}, "scatter": {"count": 2, "area": [[0, 0], [10, 10]], "seed": 1}}]})", {},
     {"object 'T'", "a row (\"repeat\") or a scatter, not both"}},
    {"scatter on a template root", R"({"objects": [{"template": "moeda"}]})",
     {{"moeda", R"({"name": "Moeda", "scatter": {"count": 2, "area": [[0, 0], [10, 10]], "seed": 1}})"}}, {"unknown key 'scatter'"}},
    {"scattered copy with a broken override", R"({"objects": [{"template": "moeda", "scatter": {"count": 3, "area": [[0, 0], [10, 10]], "seed": 1}, "overrides": {"Nada": {}}}]})",
     {{"moeda", kCoin}}, {"object 'Moeda', override 'Nada'", "has no object 'Nada'"}},
#undef SCATTER
    {"missing name of a child", R"({"objects": [{"name": "A", "children": [{"name": "B"}, {}]}]})", {},
     {"object 'A/children[1]'", "missing name"}},
    {"name with a slash", R"({"objects": [{"name": "A/B"}]})", {}, {"key 'name'", "'/'"}},
    {"unknown object key", R"({"objects": [{"name": "A", "positon": [0, 0, 0]}]})", {},
     {"object 'A'", "unknown key 'positon'"}},
    {"layer out of range", R"({"objects": [{"name": "A", "layer": 32}]})", {}, {"object 'A', key 'layer'", "outside 0..31"}},
    {"negative layer", R"({"objects": [{"name": "A", "layer": -1}]})", {}, {"key 'layer'", "outside 0..31"}},
    {"position of two", R"({"objects": [{"name": "A", "position": [0, 1]}]})", {},
     {"object 'A', key 'position'", "3D vector", "an array of 2 items"}},
    {"kept child", R"({"objects": [{"name": "A", "children": [{"name": "B", "keepAcrossLoads": true}]}]})", {},
     {"object 'A/B', key 'keepAcrossLoads'", "root"}},
    {"repeated key", R"({"objects": [{"name": "A", "tag": "x", "tag": "y"}]})", {}, {"object 'A'", "key 'tag' appears twice"}},
    {"overrides without template", R"({"objects": [{"name": "A", "overrides": {}}]})", {}, {"object 'A'", "template copies"}},

    // --- components and fields ---
    {"unknown class", R"({"objects": [{"name": "A", "components": [{"class": "Nope"}]}]})", {},
     {"object 'A', key 'components'[0]", "unknown class 'Nope'"}},
    {"component without class", R"({"objects": [{"name": "A", "components": [{"count": 1}]}]})", {},
     {"object 'A', key 'components'[0]", "\"class\""}},
    {"Transform component", R"({"objects": [{"name": "A", "components": [{"class": "Transform"}]}]})", {},
     {"object 'A'", "Transform is implicit"}},
    {"unknown field", WITH(R"("speeed": 1)"), {}, {"object 'A/B', component 'Everything'", "unknown field 'speeed'", "speed"}},
    {"repeated field", WITH(R"("count": 1, "count": 2)"), {}, {"component 'Everything'", "key 'count' appears twice"}},
    {"enabled not bool", WITH(R"("enabled": "yes")"), {}, {"component 'Everything', key 'enabled'", "expected bool"}},
    {"int given 2.5", WITH(R"("count": 2.5)"), {}, {"object 'A/B', component 'Everything', field 'count'", "expected int", "2.5"}},
    {"int given text", WITH(R"("count": "2")"), {}, {"field 'count'", "expected int", "text \"2\""}},
    {"int too large", WITH(R"("count": 3000000000)"), {}, {"field 'count'", "out of the int range"}},
    {"bool given 1", WITH(R"("flag": 1)"), {}, {"field 'flag'", "expected bool, got number 1"}},
    {"float given text", WITH(R"("speed": "8")"), {}, {"field 'speed': expected float, got text \"8\""}},
    {"text given number", WITH(R"("label": 8)"), {}, {"field 'label'", "expected text, got number 8"}},
    {"optional text given bool", WITH(R"("note": false)"), {}, {"field 'note'", "expected text or null"}},
    {"2D vector of three", WITH(R"("offset": [1, 2, 3])"), {}, {"field 'offset'", "2D vector", "3 items"}},
    {"vector element not a number", WITH(R"("target": [1, "2", 3])"), {}, {"field 'target'[1]", "expected float"}},
    {"rotation of four", WITH(R"("turn": [0, 90, 0, 1])"), {}, {"field 'turn'", "rotation [x, y, z]"}},
    {"colour out of range", WITH(R"("tint": [1, 2, 0])"), {}, {"field 'tint'[1]", "outside 0..1"}},
    {"colour of two", WITH(R"("tint": [1, 1])"), {}, {"field 'tint'", "expected colour"}},
    {"colour bad hex", WITH(R"("tint": "#12345g")"), {}, {"field 'tint'", "expected colour", "#12345g"}},
    {"colour short hex", WITH(R"("tint": "#fff")"), {}, {"field 'tint'", "expected colour"}},
    {"array given a scalar", WITH(R"("counts": 3)"), {}, {"field 'counts'", "expected array of int"}},
    {"array element of the wrong kind", WITH(R"("names": ["a", 3])"), {}, {"field 'names'[1]", "expected text"}},
    {"bool array given numbers", WITH(R"("flags": [true, 0])"), {}, {"field 'flags'[1]", "expected bool"}},

    // --- values out of their physical range (host classes) ---
    {"mass zero", HOST("RigidBody", R"("mass": 0)"), {},
     {"scenes/case.json: object 'A/B', component 'RigidBody', field 'mass': 0 " OUT_OF_RANGE}},
    {"mass negative", HOST("RigidBody", R"("mass": -5)"), {}, {"object 'A/B', component 'RigidBody', field 'mass'", OUT_OF_RANGE}},
    {"mass too large for the solver", HOST("RigidBody", R"("mass": 3e38)"), {}, {"component 'RigidBody', field 'mass'", OUT_OF_RANGE}},
    {"drag negative", HOST("RigidBody", R"("drag": -0.1)"), {}, {"object 'A/B', component 'RigidBody', field 'drag'", OUT_OF_RANGE}},
    {"angular drag negative", HOST("RigidBody", R"("angularDrag": -1)"), {}, {"field 'angularDrag'", OUT_OF_RANGE}},
    {"max angular velocity negative", HOST("RigidBody", R"("maxAngularVelocity": -7)"), {}, {"field 'maxAngularVelocity'", OUT_OF_RANGE}},
    {"friction of a base class negative", HOST("BoxCollider", R"("friction": -0.5)"), {},
     {"object 'A/B', component 'BoxCollider', field 'friction'", OUT_OF_RANGE}},
    {"bounciness above one", HOST("SphereCollider", R"("bounciness": 1.5)"), {}, {"component 'SphereCollider', field 'bounciness'", OUT_OF_RANGE}},
    {"box size zero", HOST("BoxCollider", R"("size": [1, 0, 1])"), {}, {"component 'BoxCollider', field 'size'[1]: 0 " OUT_OF_RANGE}},
    {"box size negative", HOST("BoxCollider", R"("size": [-2, 1, 1])"), {}, {"field 'size'[0]", OUT_OF_RANGE}},
    {"sphere radius zero", HOST("SphereCollider", R"("radius": 0)"), {}, {"component 'SphereCollider', field 'radius'", OUT_OF_RANGE}},
    {"capsule height negative", HOST("CapsuleCollider", R"("height": -1)"), {}, {"component 'CapsuleCollider', field 'height'", OUT_OF_RANGE}},
    {"capsule axis", HOST("CapsuleCollider", R"("direction": 3)"), {}, {"field 'direction': 3 " OUT_OF_RANGE}},
    {"wheel radius zero", HOST("WheelCollider", R"("radius": 0)"), {}, {"component 'WheelCollider', field 'radius'", OUT_OF_RANGE}},
    {"wheel suspension negative", HOST("WheelCollider", R"("suspensionDistance": -0.3)"), {}, {"field 'suspensionDistance'", OUT_OF_RANGE}},
    {"wheel spring negative", HOST("WheelCollider", R"("spring": -35000)"), {}, {"field 'spring'", OUT_OF_RANGE}},
    {"wheel damper negative", HOST("WheelCollider", R"("damper": -1)"), {}, {"field 'damper'", OUT_OF_RANGE}},
    {"wheel friction negative", HOST("WheelCollider", R"("sidewaysFriction": -1)"), {}, {"field 'sidewaysFriction'", OUT_OF_RANGE}},
    {"wheel brake negative", HOST("WheelCollider", R"("brakeTorque": -10)"), {}, {"field 'brakeTorque'", OUT_OF_RANGE}},
    {"near clip zero", HOST("CameraView", R"("nearClip": 0)"), {}, {"object 'A/B', component 'CameraView', field 'nearClip'", OUT_OF_RANGE}},
    {"near clip negative", HOST("CameraView", R"("nearClip": -1)"), {}, {"component 'CameraView', field 'nearClip'", OUT_OF_RANGE}},
    {"far clip before near clip", HOST("CameraView", R"("farClip": 0.5, "nearClip": 1)"), {},
     {"object 'A/B', component 'CameraView', field 'farClip'", "beyond nearClip 1"}},
    {"far clip at the near clip", HOST("CameraView", R"("nearClip": 10, "farClip": 10)"), {}, {"field 'farClip'", "beyond nearClip 10"}},
    {"near clip beyond the default far clip", HOST("CameraView", R"("nearClip": 5000)"), {},
     {"component 'CameraView', field 'nearClip'", "farClip 3000"}},
    {"field of view zero", HOST("CameraView", R"("fieldOfView": 0)"), {}, {"component 'CameraView', field 'fieldOfView'", OUT_OF_RANGE}},
    {"field of view 180", HOST("CameraView", R"("fieldOfView": 180)"), {}, {"field 'fieldOfView'", OUT_OF_RANGE}},
    {"field of view negative", HOST("CameraView", R"("fieldOfView": -60)"), {}, {"field 'fieldOfView'", OUT_OF_RANGE}},
    {"viewport of no width", HOST("CameraView", R"("viewportSize": [0, 1])"), {}, {"field 'viewportSize'[0]", OUT_OF_RANGE}},
    {"picture shape negative", HOST("CameraView", R"("aspect": -1.5)"), {}, {"field 'aspect'", OUT_OF_RANGE}},
    {"frame negative", HOST("CameraView", R"("border": -2)"), {}, {"field 'border'", OUT_OF_RANGE}},
    {"volume above one", HOST("AudioSource", R"("volume": 1.5)"), {}, {"component 'AudioSource', field 'volume'", OUT_OF_RANGE}},
    {"pitch zero", HOST("AudioSource", R"("pitch": 0)"), {}, {"component 'AudioSource', field 'pitch'", OUT_OF_RANGE}},
    {"pitch negative", HOST("AudioSource", R"("pitch": -1)"), {}, {"field 'pitch'", OUT_OF_RANGE}},
    {"animation speed negative", HOST("Animator", R"("speed": -90)"), {}, {"component 'Animator', field 'speed'", OUT_OF_RANGE}},
    {"font size zero", HOST("Text", R"("fontSize": 0)"), {}, {"component 'Text', field 'fontSize'", OUT_OF_RANGE}},
    {"scroll bar size above one", HOST("Scrollbar", R"("size": 2)"), {}, {"component 'Scrollbar', field 'size'", OUT_OF_RANGE}},
    {"slider value outside its range", HOST("Slider", R"("value": 5, "minValue": 0, "maxValue": 1)"), {},
     {"component 'Slider', field 'value'", "outside the slider's range"}},
    {"override of a host value", R"({"objects": [{"template": "caixa", "name": "Copia", "overrides": {".": {"RigidBody": {"mass": 0}}}}]})",
     {{"caixa", R"({"name": "Caixa", "components": [{"class": "RigidBody", "mass": 5}, {"class": "BoxCollider"}]})"}},
     {"scenes/case.json: object 'Copia', override '.', component 'RigidBody', field 'mass'", OUT_OF_RANGE}},
    {"override that puts the far clip before the near one", R"({"objects": [{"template": "olho", "overrides": {".": {"CameraView": {"farClip": 0.1}}}}]})",
     {{"olho", R"({"name": "Olho", "components": [{"class": "CameraView"}]})"}},
     {"scenes/case.json: object 'Olho', component 'CameraView', field 'farClip'", "beyond nearClip"}},
    {"scale zero", R"({"objects": [{"name": "A", "scale": 0}]})", {}, {"object 'A', key 'scale'", "zero"}},
    {"scale with a zero axis", R"({"objects": [{"name": "A", "scale": [1, 0, 1]}]})", {}, {"object 'A', key 'scale'[1]", "zero"}},
    {"fog ending before it starts", R"({"lighting": {"fogStart": 500, "fogEnd": 100}})", {},
     {"case.json: lighting, key 'fogEnd'", "beyond fogStart 500"}},
    {"fog starting behind the camera", R"({"lighting": {"fogStart": -10}})", {}, {"lighting, key 'fogStart'", OUT_OF_RANGE}},
    {"mesh radius zero", HOST("MeshRenderer", R"("mesh": {"shape": "sphere", "radius": 0})"), {},
     {"component 'MeshRenderer', field 'mesh', key 'radius'", OUT_OF_RANGE}},
    {"mesh height negative", HOST("MeshCollider", R"("mesh": {"shape": "cylinder", "height": -2})"), {},
     {"component 'MeshCollider', field 'mesh', key 'height'", OUT_OF_RANGE}},
    {"mesh box of no depth", HOST("MeshRenderer", R"("mesh": {"shape": "box", "size": [1, 1, 0]})"), {},
     {"field 'mesh', key 'size'[2]", OUT_OF_RANGE}},
    {"mesh of two segments", HOST("MeshRenderer", R"("mesh": {"shape": "cylinder", "segments": 2})"), {},
     {"field 'mesh', key 'segments'", OUT_OF_RANGE}},
    {"terrain of no cells", HOST("TerrainCollider", R"("mesh": {"shape": "terrain", "resolution": 0})"), {},
     {"field 'mesh', key 'resolution'", OUT_OF_RANGE}},
    // Script fields take any finite value; what does not fit a float is refused.
    {"script float beyond the float range", WITH(R"("speed": 1e39)"), {}, {"field 'speed'", "out of the float range"}},
    {"host vector beyond the float range", HOST("RigidBody", R"("centerOfMass": [0, -1e300, 0])"), {},
     {"component 'RigidBody', field 'centerOfMass'[1]", "out of the float range"}},

    // --- references ---
    {"dangling reference", WITH(R"("other": "A/Nope")"), {}, {"object 'A/B', component 'Everything', field 'other'", "'A/Nope' names no object"}},
    {"dangling reference in an array", WITH(R"("others": ["Alvo", "Fora"])"), {}, {"field 'others'[1]", "'Fora' names no object"}},
    {"empty path", WITH(R"("other": "")"), {}, {"field 'other'", "empty path"}},
    {"reference of the wrong form", WITH(R"("other": 3)"), {}, {"field 'other'", "expected a path"}},
    {"component reference to an object without it", WITH(R"("pinger": "Nu")"), {},
     {"field 'pinger'", "'Nu' has no component of class 'Pinger'"}},
    {"component reference array", WITH(R"("pingers": ["Alvo", "A"])"), {}, {"field 'pingers'[1]", "'A' has no component of class 'Pinger'"}},
    {"copy source missing", WITH(R"("source": {"template": "nada"})"), {},
     {"field 'source', key 'template'", "template 'nada' not found", "templates/nada.json"}},
    {"copy source lacking the class", WITH(R"("pinger": {"template": "moeda"})"), {{"moeda", kCoin}},
     {"field 'pinger'", "template 'moeda' has no component of class 'Pinger'"}},
    {"copy source with extra keys", WITH(R"("source": {"template": "moeda", "x": 1})"), {{"moeda", kCoin}},
     {"field 'source'", "unknown key 'x'"}},

    // --- meshes ---
    {"unknown mesh shape", WITH(R"("shape": {"shape": "cube"})"), {}, {"field 'shape', key 'shape'", "unknown mesh shape 'cube'"}},
    {"mesh without shape", WITH(R"("shape": {"size": [1, 1, 1]})"), {}, {"field 'shape'", "\"shape\""}},
    {"unknown mesh key", WITH(R"("shape": {"shape": "box", "sise": [1, 1, 1]})"), {}, {"field 'shape'", "unknown mesh key 'sise'"}},
    {"mesh key of another shape", WITH(R"("shape": {"shape": "box", "radius": 2})"), {},
     {"field 'shape'", "mesh key 'radius' does not apply to shape 'box'"}},
    {"mesh value", WITH(R"("shape": {"shape": "sphere", "segments": 2.5})"), {}, {"field 'shape', key 'segments'", "expected int"}},
    {"hill key", WITH(R"("shape": {"shape": "terrain", "hills": [{"x": 1, "y": 2}]})"), {},
     {"field 'shape', key 'hills'[0]", "unknown key 'y'"}},
    {"hill radius", WITH(R"("shape": {"shape": "terrain", "hills": [{"radius": 0}]})"), {}, {"key 'hills'[0], key 'radius'", "positive"}},

    // --- bindings ---
    {"binding to nothing", BIND(R"({"target": "Nope", "call": "Pinger.ping"})"), {},
     {"object 'A/B', component 'Everything', field 'onPress'[0], key 'target'", "'Nope' names no object"}},
    {"binding of an unknown class", BIND(R"({"target": "Alvo", "call": "Nada.ping"})"), {}, {"field 'onPress'[0], key 'call'", "unknown class 'Nada'"}},
    {"binding of an unknown operation", BIND(R"({"target": "Alvo", "call": "Pinger.pong"})"), {},
     {"key 'call'", "class 'Pinger' has no operation 'pong'", "ping"}},
    {"binding call without a class", BIND(R"({"target": "Alvo", "call": "ping"})"), {}, {"key 'call'", "\"Class.Operation\""}},
    {"binding argument of the wrong kind", BIND(R"({"target": "Alvo", "call": "Pinger.count", "arg": "3"})"), {},
     {"field 'onPress'[0], key 'arg'", "'Pinger.count' takes an int argument, got text \"3\""}},
    {"binding int argument given 1.5", BIND(R"({"target": "Alvo", "call": "Pinger.count", "arg": 1.5})"), {}, {"key 'arg'", "expected int"}},
    {"binding bool argument given 1", BIND(R"({"target": "Alvo", "call": "Pinger.toggle", "arg": 1})"), {}, {"key 'arg'", "takes a bool argument"}},
    {"binding argument to an operation without one", BIND(R"({"target": "Alvo", "call": "Pinger.ping", "arg": true})"), {},
     {"key 'arg'", "takes no argument"}},
    {"binding argument missing", BIND(R"({"target": "Alvo", "call": "Pinger.say"})"), {},
     {"field 'onPress'[0]", "takes a text argument; \"arg\" is missing"}},
    {"binding target without the class", BIND(R"({"target": "Nu", "call": "Pinger.ping"})"), {},
     {"field 'onPress'[0], key 'target'", "'Nu' has no component of class 'Pinger'"}},
    {"binding unknown key", BIND(R"({"target": "Alvo", "call": "Pinger.ping", "args": 1})"), {}, {"field 'onPress'[0]", "unknown key 'args'"}},

    // --- templates ---
    {"missing template", R"({"objects": [{"template": "nada", "name": "X"}]})", {},
     {"scenes/case.json: object 'X', key 'template'", "template 'nada' not found"}},
    {"missing template without a name", R"({"objects": [{"name": "A", "children": [{"template": "nada"}]}]})", {},
     {"object 'A/children[0]'", "template 'nada' not found"}},
    {"template cycle", R"({"objects": [{"template": "a"}]})",
     {{"a", R"({"name": "A", "children": [{"template": "b"}]})"}, {"b", R"({"name": "B", "children": [{"template": "a"}]})"}},
     {"templates/b.json: object 'B/children[0]', key 'template'", "template cycle: a -> b -> a", "used by"}},
    {"template containing itself", R"({"objects": [{"template": "a"}]})", {{"a", R"({"name": "A", "children": [{"template": "a"}]})"}},
     {"templates/a.json", "template cycle: a -> a"}},
    {"broken template names its own file", R"({"objects": [{"template": "t", "name": "Copia"}]})",
     {{"t", R"({"name": "T", "children": [{"name": "C", "components": [{"class": "Everything", "speed": true}]}]})"}},
     {"templates/t.json: object 'T/C', component 'Everything', field 'speed'", "expected float", "used by", "scenes/case.json: object 'Copia'"}},
    {"malformed template", R"({"objects": [{"template": "t"}]})", {{"t", "{\"name\": }"}}, {"templates/t.json: ", "line 1", "used by"}},
    {"template paths start below the root", R"({"objects": [{"template": "t"}]})",
     {{"t", R"({"name": "T", "components": [{"class": "Everything", "other": "T/C"}], "children": [{"name": "C"}]})"}},
     {"templates/t.json: object 'T', component 'Everything', field 'other'", "'T/C' names no object", "\".\" is the root"}},
    {"template root without a name", R"({"objects": [{"template": "t"}]})", {{"t", R"({"tag": "x"})"}},
     {"templates/t.json: object 'root'", "missing name"}},
    {"bad override path", R"({"objects": [{"template": "moeda", "overrides": {"Nope": {"Everything": {}}}}]})", {{"moeda", kCoin}},
     {"object 'Moeda', override 'Nope'", "template 'moeda' has no object 'Nope'"}},
    {"override class the object lacks", R"({"objects": [{"template": "moeda", "overrides": {"Brilho": {"Everything": {"count": 1}}}}]})",
     {{"moeda", kCoin}}, {"object 'Moeda', override 'Brilho'", "'Moeda/Brilho' has no component of class 'Everything'"}},
    {"override of an unknown class", R"({"objects": [{"template": "moeda", "overrides": {".": {"Nada": {}}}}]})", {{"moeda", kCoin}},
     {"override '.'", "unknown class 'Nada'"}},
    {"override of an unknown field", R"({"objects": [{"template": "moeda", "overrides": {".": {"Everything": {"cont": 1}}}}]})",
     {{"moeda", kCoin}}, {"object 'Moeda', override '.', component 'Everything'", "unknown field 'cont'"}},
    {"override value", R"({"objects": [{"template": "moeda", "overrides": {".": {"Everything": {"count": 1.5}}}}]})",
     {{"moeda", kCoin}}, {"override '.', component 'Everything', field 'count'", "expected int"}},
    {"override reference uses scene paths", R"({"objects": [{"template": "moeda", "overrides": {".": {"Everything": {"other": "Brilho"}}}}]})",
     {{"moeda", kCoin}}, {"override '.', component 'Everything', field 'other'", "'Brilho' names no object"}},
    {"overrides not an object", R"({"objects": [{"template": "moeda", "overrides": []}]})", {{"moeda", kCoin}},
     {"object 'Moeda', key 'overrides'", "expected an object"}},
    {"added component on a copy", R"({"objects": [{"template": "moeda", "components": [{"class": "Pinger", "hits": "x"}]}]})",
     {{"moeda", kCoin}}, {"object 'Moeda', component 'Pinger', field 'hits'", "expected int"}},
};

// gtest finds this through the type of its argument, so it must stay in the same namespace as
// BrokenCase. Without it a failing case would be shown as the raw bytes of the struct, which are
// mostly pointers and tell nothing.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.label; }

// Empty, because each test writes its own files in the body; the base class supplies GetParam and
// the link to the table.
class BrokenFiles : public ::testing::TestWithParam<BrokenCase> {};

// Runs once for each row: writes the row's files, reads the scene, and checks that nothing is
// built and that the one message has every expected piece. The checks are EXPECTs, so a row that
// goes wrong in several ways shows all of them in one run.
TEST_P(BrokenFiles, OneMessageNamesTheFault) {
    const BrokenCase& c = GetParam();
    // Declared before the reader, so it is destroyed after it and the content folder's object
    // outlives the reader that was given its path.
    ScratchContent content;
    content.write("scenes/case.json", c.scene);
    // All files must be in place before the read below. The name gets its folder and extension
    // here, so "moeda" in a row becomes templates/moeda.json, the same name that the scene uses in
    // its "template" key.
    for (const auto& [name, text] : c.templates) content.write(std::string("templates/") + name + ".json", text);
    auto reader = eng::createJsonSceneReader(content.root());
    // Starts empty, so a read that failed without giving a reason would still fail the search for
    // the expected pieces.
    std::string error;
    // Only the scene is asked for. Its templates are read because it names them, so a fault inside
    // a template, or a cycle between two of them, also comes back through this call and this
    // string.
    auto desc = reader->readScene("case", error);
    // No description may come back, not even one with the sound objects in it: a scene is read
    // whole or refused.
    EXPECT_FALSE(desc);
    // The message stays on one line even when it passes through several files, as with a
    // template's fault followed by "used by" and the scene.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    // Prints the whole message next to the missing piece, which shows whether the wording has
    // changed or a different fault was reported.
    for (const char* e : c.expected) EXPECT_NE(error.find(e), std::string::npos) << "expected '" << e << "' in: " << error;
    // The nlohmann/json library begins its exception texts with "[json.exception.", so finding
    // this would mean that a library text had been passed on unchanged instead of the reader's own
    // wording.
    EXPECT_EQ(error.find("json.exception"), std::string::npos) << error;
}

// gtest calls this for each row to make the last part of the test's name. Such names may hold only
// ASCII letters, digits and underscores, and must be unique within the suite, whereas the labels
// are free text with spaces, points and hyphens.
std::string caseName(const ::testing::TestParamInfo<BrokenCase>& info) {
    std::string n;
    // Each other character becomes one underscore, so "int given 2.5" turns into int_given_2_5.
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // have outside ASCII.
    for (const char* p = info.param.label; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
}

// Makes one test per row, named like Scenes/BrokenFiles.OneMessageNamesTheFault/mass_zero, so a
// single case can be picked with a gtest filter. A row added to kCases is taken up here without
// further change.
INSTANTIATE_TEST_SUITE_P(Scenes, BrokenFiles, ::testing::ValuesIn(kCases), caseName);

// Reads templates directly, with no scene above them. One reader serves the whole test on purpose,
// because what it remembers between calls is the thing being checked.
TEST(BrokenTemplates, ReadOnTheirOwnAndTheirFailureIsKept) {
    ScratchContent content;
    // The class does not exist, so the first read has to fail with a message that depends on this
    // text.
    content.write("templates/t.json", R"({"name": "T", "components": [{"class": "Nope"}]})");
    auto reader = eng::createJsonSceneReader(content.root());
    std::string error;
    EXPECT_FALSE(reader->readTemplate("t", error));
    // One long piece instead of several, so here the order and the punctuation are fixed as well:
    // file, object, key with its index, then the reason. A change to how the reader joins these
    // parts shows up in this line.
    EXPECT_NE(error.find("templates/t.json: object 'T', key 'components'[0]: unknown class 'Nope'"), std::string::npos) << error;
    // Files do not change at run time: a repaired file is not read again.
    content.write("templates/t.json", R"({"name": "T"})");
    // A second string, because the first message is still needed for the comparison.
    std::string again;
    EXPECT_FALSE(reader->readTemplate("t", again));
    // The kept failure must give back its message too, not only the refusal, so whoever asks later
    // learns the same reason. This stands before the reads below, which write into the first
    // string again.
    EXPECT_EQ(again, error);
    // An empty name is refused like any other name that has no template.
    EXPECT_FALSE(reader->readTemplate("", error));
    // Joined to the templates folder, this name would lead out of it and into the scenes; it is
    // expected to be answered as a template that is not found.
    EXPECT_FALSE(reader->readTemplate("../scenes/x", error));
    EXPECT_NE(error.find("not found"), std::string::npos) << error;
}

// The counterpart of the case "template containing itself". There the template lists itself among
// its children, so building it would never end, and the message is "template cycle: a -> a". Here
// it is named only in a reference field, as the source for copies.
TEST(BrokenTemplates, ACopySourceMayNameItsOwnTemplate) {
    // A spawner that copies itself is not a cycle: nothing is expanded.
    ScratchContent content;
    content.write("templates/s.json", R"({"name": "S", "components": [{"class": "Everything", "source": {"template": "s"}}]})");
    // One copy of the template, with no name given, so the object takes the name S from the
    // template's root and is looked up by it below.
    content.write("scenes/case.json", R"({"objects": [{"template": "s"}]})");
    auto reader = eng::createJsonSceneReader(content.root());
    std::string error;
    auto desc = reader->readScene("case", error);
    // Stops here on failure, as the next line dereferences the description; the message says why
    // the read was refused.
    ASSERT_TRUE(desc) << error;
    // The reference must arrive as the template's name, s, and not as a built object: that is what
    // lets a template mention itself and still be read to the end.
    EXPECT_EQ(get<eng::RefTarget>(valueOf(componentOf(*desc, "S", "Everything"), "source")).templateName, "s");
}

}  // namespace
