// Shared pieces of the UI tests: a script that records the operations widgets call on it,
// and a world with helpers for building widgets and moving fingers frame by frame.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/ui.h"
#include "engine/world.h"

// Every call lands in one list, in order, as "op argument".
class Recorder : public eng::Component {
public:
    static std::vector<std::string>& events();
    void throttle(bool on) { events().push_back(std::string("throttle ") + (on ? "true" : "false")); }
    void reverse(bool on) { events().push_back(std::string("reverse ") + (on ? "true" : "false")); }
    void level(float v) { events().push_back("level " + std::to_string(v).substr(0, 4)); }
    void step(int n) { events().push_back("step " + std::to_string(n)); }
    void ping() { events().push_back("ping"); }
    void say(std::string s) { events().push_back(std::move(s)); }
};

struct UiWorld : ::testing::Test {
    UiWorld();
    ~UiWorld() override;

    // A widget object with a RectTransform (anchors both at `anchor` unless stretched).
    eng::Object& widget(const char* name, eng::Transform* parent, eng::Vec2 anchorMin, eng::Vec2 anchorMax,
                        eng::Vec2 pos, eng::Vec2 size, eng::Vec2 pivot = {0.5f, 0.5f});
    eng::Object& canvas(const char* name, int sortOrder = 0);
    // Runs one frame (fingers reach the UI at its start).
    void frame() { world.frame(1.0 / 60); }
    void down(int id, eng::Vec2 px) { world.input().fingerDown(id, px); }
    void move(int id, eng::Vec2 px) { world.input().fingerMove(id, px); }
    void up(int id) { world.input().fingerUp(id); }
    // The recorded events since the last call.
    std::vector<std::string> take();

    eng::World world;
};
