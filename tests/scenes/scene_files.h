// Helpers for the scene tests: the fixture content root, a scratch content root written
// from strings, and lookups into a SceneDesc.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <unistd.h>

#include "engine/core/scene_desc.h"

inline std::string fixtureRoot() { return std::string(FG_SOURCE_DIR) + "/tests/scenes/fixtures/content"; }

// A content root of its own under the temporary folder, removed with the object.
class ScratchContent {
public:
    // The process id keeps test runs going on at the same time apart, and the counter keeps
    // objects within one process apart: in process 412 the first object gets fg_scenes_412_0 and
    // the second fg_scenes_412_1.
    ScratchContent() {
        static int counter = 0;
        root_ = std::filesystem::temp_directory_path() /
                ("fg_scenes_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(root_ / "scenes");
        std::filesystem::create_directories(root_ / "templates");
    }
    // Uses the error_code form of remove_all so that a failed removal is ignored; an exception
    // leaving a destructor would end the test program.
    ~ScratchContent() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    // `relative`: "scenes/x.json" or "templates/y.json".
    void write(const std::string& relative, const std::string& text) const {
        // The unnamed stream is flushed and closed at the end of this statement, so a reader can
        // open the file straight afterwards.
        std::ofstream(root_ / relative, std::ios::binary) << text;
    }
    std::string root() const { return root_.string(); }

private:
    std::filesystem::path root_;
};

// Paths can repeat, and the lowest index wins. A miss records a failure without stopping the test,
// so callers must check for -1 before indexing.
inline int objectAt(const eng::SceneDesc& d, const std::string& path) {
    for (size_t i = 0; i < d.objects.size(); ++i)
        if (d.objects[i].path == path) return int(i);
    ADD_FAILURE() << "no object " << path;
    return -1;
}

// The result points into the description's own storage and is valid only while that description
// lives.
inline const eng::ComponentDesc* componentOf(const eng::SceneDesc& d, const std::string& path,
                                             const std::string& cls) {
    int i = objectAt(d, path);
    if (i < 0) return nullptr;
    for (const auto& c : d.objects[size_t(i)].components)
        if (c.cls->name == cls) return &c;
    ADD_FAILURE() << path << " has no " << cls;
    return nullptr;
}

// Null passes through without a recorded failure; get() reports it, so lookups can be nested
// without checks between them.
inline const eng::FieldData* valueOf(const eng::ComponentDesc* c, const std::string& field) {
    if (!c) return nullptr;
    for (const auto& v : c->values)
        if (v.field->name == field) return &v.data;
    return nullptr;
}

template <class T>
const T& get(const eng::FieldData* d) {
    // Static, so the reference returned after a failure stays valid.
    static const T none{};
    if (!d || !std::holds_alternative<T>(*d)) {
        ADD_FAILURE() << "value missing or of another kind";
        return none;
    }
    return std::get<T>(*d);
}
