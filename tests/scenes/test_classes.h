// Component classes the scene tests register: one with a field of every kind, and a
// small one (with a derived class) whose operations bindings call.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/mesh.h"
#include "engine/registry.h"
#include "engine/transform.h"

// Each operation takes a different kind of argument, or none, and records it in its own member, so
// a test can tell which one ran and with what.
class Pinger : public eng::Component {
public:
    int hits = 0;
    int lastCount = 0;
    float lastScale = 0;
    std::string lastWords;
    bool lastToggle = false;
    void ping() { ++hits; }
    void count(int n) { lastCount = n; }
    void scale(float f) { lastScale = f; }
    void say(std::string s) { lastWords = std::move(s); }
    void toggle(bool b) { lastToggle = b; }
};

class LoudPinger : public Pinger {
public:
    float volume = 1;
};

// A new member is out of reach of scene data until test_classes.cpp registers it with field().
class Everything : public eng::Component {
public:
    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string label;
    // Starts filled, so a file that clears it can be told from one that leaves it out.
    std::optional<std::string> note = std::string("preset");
    eng::Vec2 offset;
    eng::Vec3 target;
    eng::Color tint;
    eng::Quat turn;
    std::vector<bool> flags;
    std::vector<int> counts;
    std::vector<float> weights;
    std::vector<std::string> names;
    eng::Ref<eng::Object> other;
    eng::Ref<eng::Object> source;
    eng::Ref<eng::Transform> anchor;
    // May also hold a LoudPinger.
    eng::Ref<Pinger> pinger;
    std::vector<eng::Ref<eng::Object>> others;
    std::vector<eng::Ref<Pinger>> pingers;
    eng::MeshDesc shape;
    eng::Bindings onPress;
};
