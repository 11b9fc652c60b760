// A scene's expanded object tree as text, one line per object and per component field:
// names, tags, layers, transforms, every value (floats exactly, in hex) and references as
// the paths they resolved to. Two files that build the same objects print the same text,
// so a scene rewritten more compactly can be checked against what it was.
#pragma once

#include <string>

#include "engine/core/scene_desc.h"

std::string printSceneTree(const eng::SceneDesc& scene);
