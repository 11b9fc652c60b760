#include "dump.h"

#include "engine/log.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/renderer.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "json_writer.h"
#include "state/shared_state.h"

namespace sim {

const char* currentOutcome() {
    if (Colidiu::colidiu) return "crash";
    if (Colidiu::naoPousou) return "not_landed";
    if (Colidiu::vitoria) return "success";
    if (Aviao2_static::jogoIniciado && pontuacao_static::combustivel <= 0) return "out_of_fuel";
    return "none";
}

namespace {

void vec3(JsonWriter& j, eng::Vec3 v) {
    j.beginArray(true);
    j.value(v.x);
    j.value(v.y);
    j.value(v.z);
    j.endArray();
}

void colour(JsonWriter& j, eng::Color c) {
    j.beginArray(true);
    j.value(c.r);
    j.value(c.g);
    j.value(c.b);
    j.value(c.a);
    j.endArray();
}

void objectName(JsonWriter& j, const eng::Object* o) {
    if (o)
        j.value(o->name());
    else
        j.null();
}

void sharedValue(JsonWriter& j, const SharedValue& v) {
    void* p = v.address;
    switch (v.kind) {
        case SharedKind::Bool: j.value(*static_cast<bool*>(p)); break;
        case SharedKind::Int: j.value(*static_cast<int*>(p)); break;
        case SharedKind::Float: j.value(*static_cast<float*>(p)); break;
        case SharedKind::Text: {
            auto& t = *static_cast<game_state::Text*>(p);
            if (t)
                j.value(*t);
            else
                j.null();
            break;
        }
        case SharedKind::BodyRef: {
            eng::RigidBody* b = static_cast<eng::Ref<eng::RigidBody>*>(p)->get();
            objectName(j, b ? &b->object() : nullptr);
            break;
        }
        case SharedKind::ObjectRef: objectName(j, static_cast<eng::Ref<eng::Object>*>(p)->get()); break;
        case SharedKind::RaycastHit: {
            auto& h = *static_cast<eng::RaycastHit*>(p);
            eng::Collider* c = h.collider.get();
            if (!c) {
                j.null();
                break;
            }
            j.beginObject();
            j.key("distance");
            j.value(h.distance);
            j.key("point");
            vec3(j, h.point);
            j.key("collider");
            j.value(c->object().name());
            j.endObject();
            break;
        }
        case SharedKind::BoolArray:
            j.beginArray(true);
            for (bool b : *static_cast<std::array<bool, 6>*>(p)) j.value(b);
            j.endArray();
            break;
        case SharedKind::Interstitial: {
            auto& ad = *static_cast<std::shared_ptr<eng::InterstitialAd>*>(p);
            if (!ad) {
                j.null();
                break;
            }
            j.beginObject();
            j.key("unitId");
            j.value(ad->unitId());
            j.key("loaded");
            j.value(ad->isLoaded());
            j.endObject();
            break;
        }
        case SharedKind::RewardedVideo: {
            auto& video = *static_cast<std::shared_ptr<eng::RewardedVideoService>*>(p);
            if (!video) {
                j.null();
                break;
            }
            j.beginObject();
            j.key("loaded");
            j.value(video->isLoaded());
            j.endObject();
            break;
        }
    }
}

// The object a watch name means: by name or path, active or not (the dump says which).
eng::Object* findWatched(const eng::World& world, const std::string& name) {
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
        if (p == name || (p.size() > name.size() && p.compare(p.size() - name.size(), name.size(), name) == 0 &&
                          p[p.size() - name.size() - 1] == '/'))
            return o;
    }
    return nullptr;
}

void watchedObject(JsonWriter& j, eng::Object* o) {
    if (!o) {
        j.null();
        return;
    }
    j.beginObject();
    j.key("active");
    j.value(o->activeInHierarchy());
    eng::Transform& t = o->transform();
    j.key("position");
    vec3(j, t.position());
    j.key("euler");
    vec3(j, t.eulerAngles());
    j.key("scale");
    vec3(j, t.localScale());
    if (auto* body = o->get<eng::RigidBody>()) {
        j.key("velocity");
        vec3(j, body->velocity());
    }
    if (auto* text = o->get<eng::Text>()) {
        j.key("text");
        j.value(text->text);
    }
    if (auto* image = o->get<eng::Image>()) {
        j.key("colour");
        colour(j, image->color);
    } else if (auto* r = o->get<eng::MeshRenderer>()) {
        j.key("colour");
        colour(j, r->color());
    }
    if (auto* slider = o->get<eng::Slider>()) {
        j.key("value");
        j.value(slider->value());
        j.key("maximum");
        j.value(slider->maxValue());
    }
    j.endObject();
}

}  // namespace

std::string buildDump(eng::World& world, const std::vector<std::string>& watch) {
    std::string out;
    JsonWriter j(out);
    j.beginObject();
    j.key("scene");
    j.value(world.scenes().activeName());
    j.key("frames");
    j.value(world.frameCount());
    j.key("steps");
    j.value(world.stepCount());
    j.key("time");
    j.value(world.time());
    j.key("outcome");
    j.value(currentOutcome());

    j.key("shared");
    j.beginObject();
    forEachSharedValue([&](const SharedValue& v) {
        j.key(v.key);
        sharedValue(j, v);
    });
    j.endObject();

    j.key("store");
    j.beginObject();
    for (const auto& [k, v] : world.store().all()) {
        j.key(k);
        if (auto* i = std::get_if<int32_t>(&v)) j.value(int(*i));
        else if (auto* f = std::get_if<float>(&v)) j.value(*f);
        else j.value(std::get<std::string>(v));
    }
    j.endObject();

    j.key("objects");
    j.beginObject();
    for (const std::string& name : watch) {
        j.key(name);
        watchedObject(j, findWatched(world, name));
    }
    j.endObject();

    j.key("log");
    j.beginArray();
    for (const eng::LogEntry& e : world.log().entries())
        j.value(e.count == 1 ? e.text : e.text + " (repeated " + std::to_string(e.count) + " times)");
    j.endArray();
    j.endObject();
    return out;
}

}  // namespace sim
