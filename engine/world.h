// World: the host as scripts reach it. Objects and finding them, copies and destruction,
// time, input, physics, the store, scenes, audio, ads, the platform and the debug log.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/frame_clock.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/scenes.h"
#include "engine/store.h"
#include "engine/tag_index.h"

namespace eng {

class AdsService;
class Platform;
class AudioDevice;
class PhysicsSystem;
class SceneReader;
class UiSystem;
class VisibilityTree;
struct SceneDesc;
struct RenderFrame;
struct Lighting;
struct DebugLine;
class Renderer;
class MeshRenderer;
class Camera;

// What the host plugs in. Anything left null gets a neutral stand-in.
struct WorldServices {
    WorldServices();
    ~WorldServices();
    WorldServices(WorldServices&&) noexcept;
    WorldServices& operator=(WorldServices&&) noexcept;
    std::unique_ptr<SceneReader> scenes;
    std::unique_ptr<Store> store;
    // Physics needs the world it serves, so it is made by the world.
    std::function<std::unique_ptr<PhysicsSystem>(World&)> physics;
    std::unique_ptr<AudioDevice> audio;
    std::unique_ptr<AdsService> ads;
    std::unique_ptr<Platform> platform;
};

// Heterogeneous lookup: finding by a string_view allocates nothing.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using NameIndex = std::unordered_multimap<std::string, Object*, NameHash, std::equal_to<>>;

class World {
public:
    explicit World(WorldServices services);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- time ---
    // Scaled seconds since start; the time step is the frame's scaled duration in
    // per-frame work and the fixed step in per-step work.
    float time() const { return float(time_); }
    float deltaTime() const { return inStep_ ? fixedDeltaTime() : frameDelta_; }
    float fixedDeltaTime() const { return clock_.fixedStep(); }
    float unscaledTime() const { return float(unscaledTime_); }
    float unscaledDeltaTime() const { return unscaledDelta_; }
    float timeScale() const { return clock_.timeScale(); }
    void setTimeScale(float s) { clock_.setTimeScale(s); }
    long long frameCount() const { return frames_; }
    long long stepCount() const { return steps_; }
    bool inStep() const { return inStep_; }

    // --- objects: find returns active objects only ---
    Object* find(std::string_view nameOrPath) const;   // "Name" or "A/B" (suffix of a path)
    // The same answer as find(nameOrPath), kept in `kept` and looked up again only after
    // something that could change it: an object renamed, activated, deactivated,
    // destroyed or moved in the hierarchy (a new one is found once it is activated).
    // For names searched every frame.
    struct KeptFind {
        std::string name;
        Object* found = nullptr;
        const World* world = nullptr;
        uint64_t epoch = 0;
    };
    Object* find(std::string_view nameOrPath, KeptFind& kept) const;
    Object* findWithTag(std::string_view tag) const;
    void findAllWithTag(std::string_view tag, std::vector<Object*>& out) const;
    // The first component of class T (or derived) on an active object, in creation order
    // (a scene's file order), enabled or not; null when there is none. A scan: for start-up.
    template <class T> T* findFirstActive() const;
    Object& createObject(std::string name, Transform* parent = nullptr);
    // A copy of `original` (a live object or a template's prototype) with its hierarchy;
    // references inside the copied hierarchy point at the copies.
    Object* instantiate(const Object& original, Vec3 position, Quat rotation);
    Object* instantiate(const Object& original, Transform* parent = nullptr);
    // A copy of content/templates/NAME.json; null (and a log line) when it cannot be read.
    Object* instantiateTemplate(const std::string& name, Vec3 position, Quat rotation);
    // The prototype of a template (inactive, never found), loaded once.
    Object* templatePrototype(const std::string& name);
    // Destroyed at the end of this frame, or `delay` seconds of game time from now.
    void destroy(Object* o, float delay = 0);
    // Keeps a root object (and its children) alive across scene loads.
    void keepAcrossLoads(Object* o);
    const std::vector<Object*>& roots() const { return roots_; }
    // Every live object in creation order (prototypes excluded).
    void allObjects(std::vector<Object*>& out) const;

    // --- services ---
    Input& input() { return input_; }
    const Input& input() const { return input_; }
    Physics& physics();
    PhysicsSystem* physicsSystem() { return physics_.get(); }
    Store& store() { return *store_; }
    Scenes& scenes() { return scenes_; }
    AudioDevice& audio() { return *audio_; }
    AdsService& ads() { return *ads_; }
    Platform& platform() { return *platform_; }
    UiSystem& ui() { return *ui_; }
    Log& log() { return debugLog(); }
    SceneReader& sceneReader() { return *reader_; }
    // A line drawn for one frame in the development overlay.
    void debugLine(Vec3 from, Vec3 to, Color c);
    void debugRay(Vec3 from, Vec3 dir, Color c) { debugLine(from, from + dir, c); }

    // --- host side ---
    // Runs one frame of `elapsedSeconds` unscaled time: steps, simulation, notifications,
    // frames, visibility, destruction, scene change.
    void frame(double elapsedSeconds);
    // Loads a scene immediately (outside a frame: start-up and tests). False when refused.
    bool loadSceneNow(const std::string& name);
    bool loadSceneFileNow(const std::string& path);
    // Normal quit: every component's quit work, then the store's flush.
    void quit();
    // Asked for by a script (World::requestQuit or Platform::quit).
    bool quitRequested() const;
    void requestQuit() { quitRequested_ = true; }
    // Fills a render snapshot of what the cameras see.
    void buildRenderFrame(RenderFrame& out) const;
    const Lighting& lighting() const;
    // Called after each frame's script work (tools such as flight-sim hook here).
    std::function<void()> afterFrame;
    // Queues work for the script thread from any thread (the ads service's reward
    // notification); it runs at the start of the next frame, in the order posted.
    void post(std::function<void()> work);

    // Internal: component registration with the per-step and per-frame lists.
    void componentEnabledChanged(Component& c);
    void objectActivated(Object& o);
    void componentAdded(Component& c);   // to an active object
    void objectDeactivated(Object& o);
    void indexName(Object& o, const std::string& oldName);
    void indexTag(Object& o, const std::string& oldTag);
    void registerRenderer(MeshRenderer* r, bool add);
    void registerCamera(Camera* c, bool add);
    // Whether bounds met an enabled camera's frustum at the last visibility pass.
    bool seenAtLastPass(const Bounds& b) const;
    // Delivers a notification to every component of `o` (disabled ones included).
    template <class F> void notify(Object& o, F&& f) {
        auto& comps = o.components_;
        for (size_t i = 0; i < comps.size(); ++i) f(*comps[i]);
    }

private:
    friend class Object;
    friend class Transform;
    friend class Scenes;
    struct Pending;

    void runStep();
    void runStarts();
    void runFrameWork();
    void updateVisibility();
    struct Watched;
    void watchRenderer(MeshRenderer& r);
    bool seenThisPass(const Watched& w, bool notified);
    void sweepDestroyed();
    void applySceneChange();
    void unloadScene();
    bool buildScene(const SceneDesc& desc);
    void buildObjects(const SceneDesc& desc, bool prototype, std::vector<Object*>& made);
    bool startSceneChange(const std::string& name, std::shared_ptr<const SceneDesc> desc);
    void createHooks(Object& root);
    void freeObject(Object* o, bool bulk);
    void listComponent(Component& c);
    void unlistComponent(Component& c);
    Object* copyHierarchy(const Object& original, Transform* parent);

    // Declared before the services, so it outlives any thread a service still runs.
    struct PostQueue;
    std::unique_ptr<PostQueue> posted_;

    FrameClock clock_;
    double time_ = 0, unscaledTime_ = 0;
    float frameDelta_ = 0, unscaledDelta_ = 0;
    long long frames_ = 0, steps_ = 0;
    bool inStep_ = false;
    bool inFrame_ = false;
    bool quitRequested_ = false;
    bool quitDone_ = false;

    Input input_;
    std::unique_ptr<SceneReader> reader_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<PhysicsSystem> physics_;
    std::unique_ptr<AudioDevice> audio_;
    std::unique_ptr<AdsService> ads_;
    std::unique_ptr<Platform> platform_;
    std::unique_ptr<UiSystem> ui_;
    Scenes scenes_;

    std::vector<std::unique_ptr<Object>> objects_;   // owned, creation order
    std::vector<Object*> roots_;
    NameIndex byName_;
    TagIndex byTag_;
    std::vector<Component*> stepList_, frameList_, startQueue_;
    int iterating_ = 0;
    std::vector<Object*> destroyQueue_;
    struct Delayed { Ref<Object> object; double at; };
    std::vector<Delayed> delayed_;
    std::unordered_map<std::string, Object*> prototypes_;
    std::vector<std::unique_ptr<Object>> prototypeStore_;
    std::vector<MeshRenderer*> renderers_;   // every active renderer (drawing)
    // The same renderers, to tell at once whether one is listed (a scene adds thousands).
    std::unordered_set<const MeshRenderer*> listedRenderers_;
    // The renderers whose object listens to visibility, in registration order: the pass
    // looks at these only, so scenery nobody listens to costs nothing. Each with what its
    // box in the visibility tree was worked out for.
    struct Watched {
        MeshRenderer* r;
        const Object* object;
        const Transform* t;
        uint64_t poseVersion = 0;   // 0: not filed yet
        uint32_t mesh = 0;
        // Filed under the box of its ball, for this local position and scale under this
        // parent's pose.
        bool ball = false;
        Vec3 localPos, localScale;
        const Transform* parent = nullptr;
        uint64_t parentVersion = 0;
    };
    std::vector<Watched> watched_;
    // While many renderers leave at once (a scene unloads, the world closes), the two
    // lists are compacted once at the end instead of erased from one renderer at a time.
    bool unlistingMany_ = false;
    bool unlistedSome_ = false;
    void compactRendererLists();
    std::vector<Frustum> frusta_;            // of the last pass
    // The watched renderers' boxes in a hierarchy, culled once a pass.
    std::unique_ptr<VisibilityTree> visTree_;
    std::vector<MeshRenderer*> visItems_;   // by item
    uint64_t visibilityPasses_ = 0;
    uint64_t nextRendererSerial_ = 1;
    std::vector<Camera*> cameras_;
    std::unique_ptr<std::vector<DebugLine>> debugLines_;
    std::unique_ptr<Lighting> lighting_;
    std::shared_ptr<const SceneDesc> activeDesc_;
    std::shared_ptr<const SceneDesc> nextDesc_;
    bool building_ = false;
    uint64_t nextSerial_ = 1;
    // Bumped by everything but reparenting that can change what find answers.
    uint64_t findEpoch_ = 1;
    bool listsDirty_ = false;
    float viewAspect_ = 16.f / 9.f;
    bool drawsFrames_ = true;

public:
    // Aspect ratio of the view the cameras fill (the window's; 16:9 headless).
    void setViewAspect(float a) { viewAspect_ = a; }
    float viewAspect() const { return viewAspect_; }
    // Whether anything looks at where drawn-only things stand: a window drawing frames, a
    // tool dumping poses. False in a plain headless run, where scripts that only place
    // what is drawn (nothing collides with it, listens to it or reads it) leave it be;
    // they put it where it belongs in the first frame run after this turns true.
    bool drawsFrames() const { return drawsFrames_; }
    void setDrawsFrames(bool d) { drawsFrames_ = d; }
};

template <class T>
T* World::findFirstActive() const {
    for (const auto& o : objects_)
        if (o && o->activeInHierarchy_ && !o->destroyed_)
            if (T* c = o->template get<T>()) return c;
    return nullptr;
}

}  // namespace eng
