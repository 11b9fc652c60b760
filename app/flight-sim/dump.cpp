/*
 * Gathers the final state of a world into one ordered JSON tree and returns it as indented text.
 * buildDump takes the counters first, then fills one section each for the shared values, the
 * store, the watched objects and the log, passing values through small converters that choose
 * their JSON form. An empty reference, or a watched name that matches nothing, is written as null
 * and not left out.
 */
#include "dump.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/renderer.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "outcome.h"
#include "state/shared_state.h"

namespace sim {

namespace {

using Json = nlohmann::ordered_json;   // keys stay in the order they are written

// A float as the double its shortest decimal text reads as: 0.1f is written 0.1, not
// 0.100000001490116. Not finite: null.
Json number(float f) {
    // JSON has no spelling for NaN or infinity.
    if (!std::isfinite(f)) return nullptr;
    char text[32];
    // to_chars writes no terminating zero, so end tells from_chars where the text stops.
    auto end = std::to_chars(text, text + sizeof text, f).ptr;
    double d = 0;
    std::from_chars(text, end, d);
    return d;
}

Json vec3(eng::Vec3 v) { return Json::array({number(v.x), number(v.y), number(v.z)}); }

Json colour(eng::Color c) { return Json::array({number(c.r), number(c.g), number(c.b), number(c.a)}); }

Json objectName(const eng::Object* o) { return o ? Json(o->name()) : Json(nullptr); }

Json sharedValue(const SharedValue& v) {
    // The kind is the only record of the type behind this pointer, so each cast below must match
    // what the entry really points to.
    void* p = v.address;
    switch (v.kind) {
        case SharedKind::Bool: return *static_cast<bool*>(p);
        case SharedKind::Int: return *static_cast<int*>(p);
        case SharedKind::Float: return number(*static_cast<float*>(p));
        case SharedKind::Text: {
            auto& t = *static_cast<game_state::Text*>(p);
            return t ? Json(*t) : Json(nullptr);
        }
        case SharedKind::BodyRef: {
            eng::RigidBody* b = static_cast<eng::Ref<eng::RigidBody>*>(p)->get();
            return objectName(b ? &b->object() : nullptr);
        }
        case SharedKind::ObjectRef: return objectName(static_cast<eng::Ref<eng::Object>*>(p)->get());
        case SharedKind::RaycastHit: {
            auto& h = *static_cast<eng::RaycastHit*>(p);
            // The collider decides whether there is a hit to report: without one, distance and
            // point are not written.
            eng::Collider* c = h.collider.get();
            if (!c) return nullptr;
            // nlohmann turns a braced list made only of pairs that begin with a string into an
            // object, so this is not an array of arrays.
            return {{"distance", number(h.distance)}, {"point", vec3(h.point)}, {"collider", c->object().name()}};
        }
        case SharedKind::BoolArray: return *static_cast<std::array<bool, 6>*>(p);
        case SharedKind::Interstitial: {
            auto& ad = *static_cast<std::shared_ptr<eng::InterstitialAd>*>(p);
            if (!ad) return nullptr;
            return {{"unitId", ad->unitId()}, {"loaded", ad->isLoaded()}};
        }
        case SharedKind::RewardedVideo: {
            auto& video = *static_cast<std::shared_ptr<eng::RewardedVideoService>*>(p);
            if (!video) return nullptr;
            return {{"loaded", video->isLoaded()}};
        }
    }
    return nullptr;
}

// The object a watch name means: by name or path, active or not (the dump says which).
eng::Object* findWatched(const eng::World& world, const std::string& name) {
    // The walk over all objects runs only when the world's own lookup finds nothing; the first
    // match in that walk is taken.
    if (eng::Object* o = world.find(name)) return o;
    std::vector<eng::Object*> all;
    world.allObjects(all);
    bool isPath = name.find('/') != std::string::npos;
    for (eng::Object* o : all) {
        if (!isPath) {
            if (o->name() == name) return o;
            continue;
        }
        std::string p = o->path();
        // A path matches whole or by its last parts. Body/Wing (9 characters) fits Plane/Body/Wing
        // (15): the tail from index 6 is equal and index 5 is a slash. Without the slash test
        // OldBody/Wing would match too, and the size test keeps the subtraction from wrapping.
        if (p == name || (p.size() > name.size() && p.compare(p.size() - name.size(), name.size(), name) == 0 &&
                          p[p.size() - name.size() - 1] == '/'))
            return o;
    }
    return nullptr;
}

// The keys from velocity on are written only when the object has the component they come from.
// Image and mesh renderer share the colour key, and the image wins.
Json watchedObject(eng::Object* o) {
    if (!o) return nullptr;
    Json j;
    j["active"] = o->activeInHierarchy();
    eng::Transform& t = o->transform();
    j["position"] = vec3(t.position());
    j["euler"] = vec3(t.eulerAngles());
    j["scale"] = vec3(t.localScale());
    if (auto* body = o->get<eng::RigidBody>()) j["velocity"] = vec3(body->velocity());
    if (auto* text = o->get<eng::Text>()) j["text"] = text->text;
    if (auto* image = o->get<eng::Image>())
        j["colour"] = colour(image->color);
    else if (auto* r = o->get<eng::MeshRenderer>())
        j["colour"] = colour(r->color());
    if (auto* slider = o->get<eng::Slider>()) {
        j["value"] = number(slider->value());
        j["maximum"] = number(slider->maxValue());
    }
    return j;
}

}  // namespace

std::string buildDump(eng::World& world, const std::vector<std::string>& watch) {
    Json j;
    j["scene"] = world.scenes().activeName();
    j["frames"] = world.frameCount();
    j["steps"] = world.stepCount();
    j["time"] = number(world.time());
    j["outcome"] = OutcomeReader().read(world);

    // ordered_json keeps its members in a vector, so adding a key to j may move the others and
    // leave this reference dangling: fill each section before starting the next. Assigning
    // object() makes an empty section print as {} and not null.
    Json& shared = j["shared"] = Json::object();
    forEachSharedValue([&](const SharedValue& v) { shared[v.key] = sharedValue(v); });

    Json& store = j["store"] = Json::object();
    for (const auto& [k, v] : world.store().all()) {
        // What is neither of the two number types must be a string, or std::get throws.
        if (auto* i = std::get_if<int32_t>(&v)) store[k] = *i;
        else if (auto* f = std::get_if<float>(&v)) store[k] = number(*f);
        else store[k] = std::get<std::string>(v);
    }

    Json& objects = j["objects"] = Json::object();
    for (const std::string& name : watch) objects[name] = watchedObject(findWatched(world, name));

    Json& log = j["log"] = Json::array();
    for (const eng::LogEntry& e : world.log().entries())
        log.push_back(e.count == 1 ? e.text : e.text + " (repeated " + std::to_string(e.count) + " times)");

    // Texts come from scenes, the store and the timeline: a byte that is not UTF-8 is
    // written as U+FFFD so the document always parses.
    return j.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace sim
