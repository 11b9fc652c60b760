// Scene loading by name: only names of the build list; anything else is refused with a
// log line. Immediate loads happen at the end of the current frame; asynchronous loads
// parse off the script thread and report progress from 0 to 1.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class World;

class AsyncLoad {
public:
    float progress() const { return progress_.load(); }
    bool isDone() const { return done_.load(); }
    // The scene was refused or could not be read: this load will never complete.
    bool failed() const { return failed_.load(); }
    const std::string& sceneName() const { return name_; }

private:
    friend class World;
    friend class Scenes;
    std::string name_;
    std::atomic<float> progress_{0};
    std::atomic<bool> done_{false};
    std::atomic<bool> failed_{false};
};

class Scenes {
public:
    // Waits for a load still being read, so that the reader outlives its worker.
    ~Scenes();
    // "Menu", "Loading", "Tutorial", "Level_01" ... "Level_08".
    static const std::vector<std::string>& buildList();
    static int buildIndexOf(const std::string& name);   // -1 when not in the build
    int sceneCount() const { return int(buildList().size()); }
    const std::string& activeName() const { return active_; }
    int activeBuildIndex() const { return buildIndexOf(active_); }
    // Requests a change at the end of the frame. False (and a log line) when refused.
    bool load(const std::string& name);
    bool load(int buildIndex);
    std::shared_ptr<AsyncLoad> loadAsync(const std::string& name);
    // Blocks until a load under way has been read. The headless runner calls it after each
    // frame: its frames take no wall time, so a load would otherwise end after as many
    // frames as the reader thread happened to need.
    void awaitRead();

private:
    friend class World;
    explicit Scenes(World& w) : world_(w) {}
    World& world_;
    std::string active_;
    std::string requested_;
    std::shared_ptr<AsyncLoad> async_;
    struct AsyncState;
    std::shared_ptr<AsyncState> asyncState_;
};

}  // namespace eng
