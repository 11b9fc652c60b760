#include "engine/scenes.h"

#include <algorithm>
#include <mutex>
#include <thread>

#include "engine/core/scene_desc.h"
#include "engine/log.h"
#include "engine/world.h"

namespace eng {

struct Scenes::AsyncState {
    std::mutex mutex;
    std::shared_ptr<const SceneDesc> desc;
    std::string error;
    bool parsed = false;
    long long startedInFrame = 0;   // never applied in that frame, however fast the read
    std::thread thread;
    ~AsyncState() {
        if (thread.joinable()) thread.join();
    }
};

const std::vector<std::string>& Scenes::buildList() {
    static const std::vector<std::string> list = {
        "Menu", "Loading", "Tutorial", "Level_01", "Level_02", "Level_03",
        "Level_04", "Level_05", "Level_06", "Level_07", "Level_08"};
    return list;
}

int Scenes::buildIndexOf(const std::string& name) {
    const auto& l = buildList();
    for (size_t i = 0; i < l.size(); ++i)
        if (l[i] == name) return int(i);
    return -1;
}

Scenes::~Scenes() {
    // The worker holds the load's state too: left running, it could end up freeing that
    // state (and joining itself) after the world and its reader are gone.
    if (asyncState_ && asyncState_->thread.joinable()) asyncState_->thread.join();
}

void Scenes::awaitRead() {
    // The reader marks the load read as its last act; the frame that applies it joins.
    if (asyncState_ && asyncState_->thread.joinable()) asyncState_->thread.join();
}

bool Scenes::load(const std::string& name) {
    if (buildIndexOf(name) < 0) {
        logLine("Scene '" + name + "' is not in the build and cannot be loaded");
        return false;
    }
    requested_ = name;
    return true;
}

bool Scenes::load(int buildIndex) {
    const auto& l = buildList();
    if (buildIndex < 0 || buildIndex >= int(l.size())) {
        logLine("Scene index " + std::to_string(buildIndex) + " is not in the build");
        return false;
    }
    return load(l[size_t(buildIndex)]);
}

std::shared_ptr<AsyncLoad> Scenes::loadAsync(const std::string& name) {
    auto handle = std::make_shared<AsyncLoad>();
    handle->name_ = name;
    if (buildIndexOf(name) < 0) {
        logLine("Scene '" + name + "' is not in the build and cannot be loaded");
        handle->failed_ = true;
        return handle;   // never completes
    }
    if (asyncState_) return async_;   // one load at a time
    async_ = handle;
    asyncState_ = std::make_shared<AsyncState>();
    asyncState_->startedInFrame = world_.frameCount();
    auto state = asyncState_;
    SceneReader* reader = &world_.sceneReader();
    state->thread = std::thread([state, reader, handle, name] {
        std::string error;
        // Reading is the bulk of the work: it fills the bar to 0.9, building the objects the rest.
        auto desc = reader->readSceneReporting(name, error, [&handle](float read) {
            handle->progress_ = std::max(handle->progress_.load(), 0.9f * read);
        });
        std::lock_guard<std::mutex> lock(state->mutex);
        state->desc = std::move(desc);
        state->error = std::move(error);
        state->parsed = true;
        handle->progress_ = 0.9f;
    });
    return handle;
}

void World::applySceneChange() {
    // A load is built at the end of a later frame than the one that started it, so a file
    // that fails (or parses) at once ends after the same frames as a slow one.
    if (scenes_.asyncState_ && frames_ > scenes_.asyncState_->startedInFrame) {
        auto state = scenes_.asyncState_;
        bool parsed;
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            parsed = state->parsed;
        }
        if (parsed) {
            if (state->thread.joinable()) state->thread.join();
            auto handle = scenes_.async_;
            scenes_.asyncState_.reset();
            scenes_.async_.reset();
            if (!state->desc) {
                logLine(state->error);
                handle->failed_ = true;
            } else {
                scenes_.requested_.clear();
                startSceneChange(handle->name_, state->desc);
                handle->progress_ = 1.0f;
                handle->done_ = true;
                return;
            }
        }
    }
    if (scenes_.requested_.empty()) return;
    std::string name;
    name.swap(scenes_.requested_);
    loadSceneNow(name);
}

}  // namespace eng
