// The game's own scene and template files read with the game's classes: what the reader
// refuses (unknown fields, values out of range) must never be in the shipped content.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/scene_desc.h"

namespace {

namespace fs = std::filesystem;

const std::string kContent = std::string(FG_SOURCE_DIR) + "/content";

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(kContent + "/" + folder))
        if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
    return names;
}

TEST(GameContent, EverySceneAndTemplateReads) {
    auto reader = eng::createJsonSceneReader(kContent);
    std::vector<std::string> scenes = namesIn("scenes"), templates = namesIn("templates");
    EXPECT_FALSE(scenes.empty());
    EXPECT_FALSE(templates.empty());
    for (const std::string& name : scenes) {
        std::string error;
        EXPECT_TRUE(reader->readScene(name, error)) << error;
    }
    for (const std::string& name : templates) {
        std::string error;
        EXPECT_TRUE(reader->readTemplate(name, error)) << error;
    }
}

}  // namespace
