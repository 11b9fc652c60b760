/*
 * Hands out table slots to objects and takes them back, reusing the last one freed before growing
 * the table.
 */
#include "engine/object.h"
#include "engine/ref.h"

namespace eng {

namespace {
std::vector<uint32_t>& freeSlots() {
    static std::vector<uint32_t> f;
    return f;
}
}  // namespace

uint32_t ObjectTable::acquire(Object* o) {
    auto& s = slots();
    auto& f = freeSlots();
    uint32_t i;
    if (!f.empty()) {
        i = f.back();
        f.pop_back();
    } else {
        i = uint32_t(s.size());
        s.push_back(Slot{});
    }
    s[i].object = o;
    return i;
}

void ObjectTable::release(uint32_t index) {
    auto& s = slots();
    if (index == 0 || index >= s.size()) return;
    s[index].object = nullptr;
    // Makes a slot and generation pair saved earlier stop matching: if it held generation 2, the
    // next occupant reads 3.
    ++s[index].generation;
    freeSlots().push_back(index);
}

uint32_t refSlotOf(const Object* o) { return o ? o->slot() : 0; }
uint32_t refGenerationOf(const Object* o) { return o ? o->generation() : 0; }

}  // namespace eng
