// Ref<T>: a reference to an object, or to a component of one, that reads as null once the
// object is destroyed (index + generation, checked against the host's object table).
#pragma once

#include <cstdint>
#include <vector>

namespace eng {

class Object;

// The host's table of live objects. A slot's generation changes when its object dies.
struct ObjectTable {
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    // Inline: every Ref read goes through it.
    static std::vector<Slot>& slots() {
        // Slot 0 is never used, so a default Ref (slot 0, generation 0) is always null.
        static std::vector<Slot> s(1);
        return s;
    }
    static uint32_t acquire(Object* o);        // returns the slot index
    static void release(uint32_t index);      // bumps the generation, frees the slot
    static bool alive(uint32_t index, uint32_t generation) {
        const auto& s = slots();
        return index < s.size() && s[index].generation == generation && s[index].object;
    }
};

// Implemented by Object and Component: where a Ref finds its object's slot.
uint32_t refSlotOf(const Object* o);
uint32_t refGenerationOf(const Object* o);
template <class T> const Object* refOwnerOf(const T* p);

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { reset(p); }

    void reset(T* p = nullptr) {
        ptr_ = p;
        if (p) {
            const Object* o = refOwnerOf(p);
            slot_ = refSlotOf(o);
            gen_ = refGenerationOf(o);
        } else {
            slot_ = 0;
            gen_ = 0;
        }
    }
    T* get() const { return ptr_ && ObjectTable::alive(slot_, gen_) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    // The raw pointer as set, without the liveness check (remapping copies).
    T* unchecked() const { return ptr_; }

private:
    T* ptr_ = nullptr;
    uint32_t slot_ = 0;
    uint32_t gen_ = 0;
};

}  // namespace eng
