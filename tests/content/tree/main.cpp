// scene-tree CONTENT_ROOT SCENE...: prints each scene's expanded object tree (see
// scene_tree.h), so a scene file rewritten with templates can be diffed against what it
// built before.
#include <cstdio>
#include <iostream>

#include "engine/core/scene_desc.h"
#include "scene_tree.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: scene-tree CONTENT_ROOT SCENE...\n");
        return 2;
    }
    auto reader = eng::createJsonSceneReader(argv[1]);
    for (int i = 2; i < argc; ++i) {
        std::string error;
        auto scene = reader->readScene(argv[i], error);
        if (!scene) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        std::cout << "scene " << argv[i] << "\n" << printSceneTree(*scene);
    }
    return 0;
}
