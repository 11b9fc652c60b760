#include "engine/ui.h"

#include "engine/object.h"
#include "engine/world.h"

namespace eng {

UiSystem::UiSystem(World& w) : world_(w) {}
UiSystem::~UiSystem() = default;

void UiSystem::processInput(const Input&) {}
bool UiSystem::press(Object&) { return false; }
bool UiSystem::release(Object&) { return false; }
bool UiSystem::click(Object&) { return false; }
void UiSystem::setScreenSize(int w, int h) {
    screenW_ = w;
    screenH_ = h;
}

void invokeBindings(const Bindings& bindings) {
    for (const Binding& b : bindings) {
        Object* o = b.target.get();
        if (!o) continue;
        Component* c = o->getByClass(b.className);
        if (!c) continue;
        if (const OpInfo* op = c->classInfo().op(b.operation)) op->invoke(c, b.argument);
    }
}

}  // namespace eng
