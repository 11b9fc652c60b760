// UI widgets as scene objects (images, labels, sliders, scroll bars, rectangle
// transforms, buttons) and the UiSystem that hit-tests every finger against them.
// Layout uses a reference resolution of 1280 x 720, scaled to the window.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/input.h"
#include "engine/math.h"
#include "engine/registry.h"

namespace eng {

class World;
class Object;

class UiSystem {
public:
    explicit UiSystem(World& w);
    ~UiSystem();
    // Hit-tests the frame's fingers against the widgets and fires button events.
    void processInput(const Input& input);
    // A finger on the named control with exactly the effects a finger has (tools).
    bool press(Object& control);
    bool release(Object& control);
    bool click(Object& control);
    void setScreenSize(int widthPx, int heightPx);
    int screenWidth() const { return screenW_; }
    int screenHeight() const { return screenH_; }

private:
    World& world_;
    int screenW_ = 1280, screenH_ = 720;
};

// Calls every binding (operation of the target object's first component of that class).
void invokeBindings(const Bindings& bindings);

}  // namespace eng
