// JSON values to field data: every kind that needs no other object (numbers, texts,
// vectors, colours, rotations, arrays of those, meshes). Faults throw LoadError.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/core/scene_desc.h"
#include "engine/json/json_document.h"
#include "engine/json/load_error.h"

namespace eng::json {

// For messages: text "8", number 2.5, true, null, an array of 2 items, an object.
std::string describe(const Json& v);

// Requires a JSON object whose keys are all in `allowed`, none repeated.
void checkObject(const Json& v, std::initializer_list<std::string_view> allowed, const Where& w,
                 const Document& doc, const char* what = "key");
// A repeated key in an object whose keys are not fixed (components, overrides).
void checkRepeats(const Json& v, const Where& w, const Document& doc);

bool readBool(const Json& v, const Where& w);
int readInt(const Json& v, const Where& w);        // whole numbers only
float readFloat(const Json& v, const Where& w);
std::string readText(const Json& v, const Where& w);
Vec2 readVec2(const Json& v, const Where& w);
Vec3 readVec3(const Json& v, const Where& w);
PixelRect readPixelRect(const Json& v, const Where& w);   // [x, y, width, height]
Quat readRotation(const Json& v, const Where& w);  // Euler degrees [x, y, z]
Color readColor(const Json& v, const Where& w);    // [r, g, b(, a)] in 0..1, "#rrggbb(aa)"
MeshDesc readMesh(const Json& v, const Where& w, const Document& doc);
// The "Class.value" key of a bool class-wide value (findSharedFlag), or "".
std::string readSharedFlag(const Json& v, const Where& w);

// Kinds other than references and bindings.
FieldData readPlainValue(FieldKind kind, const Json& v, const Where& w, const Document& doc);

}  // namespace eng::json
