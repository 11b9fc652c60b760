/*
 * Builds small worlds for the UI tests and records what their widgets trigger. Recorder's
 * operations are registered by name for widgets to call, and their events gather in one list that
 * take() empties, so each check sees only what came since the last.
 */
#include "ui_fixture.h"

#include <cstdlib>

#include "engine/core/scene_desc.h"
#include "engine/registry.h"

FG_SCRIPT(Recorder) {
    c.op("throttle", &Recorder::throttle)
        .op("reverse", &Recorder::reverse)
        .op("level", &Recorder::level)
        .op("step", &Recorder::step)
        .op("ping", &Recorder::ping)
        .op("say", &Recorder::say);
}

using namespace eng;

std::vector<std::string>& Recorder::events() {
    static std::vector<std::string> e;
    return e;
}

namespace {
WorldServices withReader() {
    WorldServices s;
    s.scenes = createJsonSceneReader(std::string(FG_SOURCE_DIR) + "/tests/ui/fixtures");
    return s;
}
}  // namespace

UiWorld::UiWorld() : world(withReader()) {
    debugLog().setEcho(std::getenv("FG_UI_LOG") ? stderr : nullptr);
    // The list is static and outlives each world, so leftovers from an earlier test would show up
    // in the first take().
    Recorder::events().clear();
}

UiWorld::~UiWorld() = default;

Object& UiWorld::widget(const char* name, Transform* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos, Vec2 size,
                        Vec2 pivot) {
    Object& o = world.createObject(name, parent);
    auto& r = o.add<RectTransform>();
    r.anchorMin = anchorMin;
    r.anchorMax = anchorMax;
    r.anchoredPosition = pos;
    // Added to the anchors' span: -40 across a full 1280 gives 1240.
    r.sizeDelta = size;
    r.pivot = pivot;
    return o;
}

Object& UiWorld::canvas(const char* name, int sortOrder) {
    Object& o = world.createObject(name);
    o.add<Canvas>().sortOrder = sortOrder;
    return o;
}

std::vector<std::string> UiWorld::take() {
    std::vector<std::string> e;
    e.swap(Recorder::events());
    return e;
}
