/*
 * Keeps a fixed ring of renderers and moves, grows, fades and retires the live ones. gather must
 * come first and forgets earlier puffs; after that update ages them and spawn takes the slots in
 * turn. When more puffs are wanted than the ring holds, the earliest spawned is cut short and
 * reused.
 */
#include "airframe/puff_pool.h"

#include "engine/object.h"
#include "engine/renderer.h"

void PuffPool::gather(eng::Transform* container) {
    puffs_.clear();
    next_ = 0;
    settled_ = false;
    if (!container) return;
    for (eng::Transform* t : container->children()) {
        auto* r = t->object().get<eng::MeshRenderer>();
        if (!r) continue;
        // Unseen until the first update turns it off: a renderer switched off before the
        // host first started it would cost the host some bookkeeping at each first use.
        r->setColor(eng::Color::clear());
        Puff p;
        p.transform = t;
        p.renderer = r;
        puffs_.push_back(p);
    }
}

void PuffPool::spawn(eng::Vec3 at, eng::Vec3 velocity, const Look& look) {
    if (puffs_.empty()) return;
    Puff& p = puffs_[size_t(next_)];
    next_ = (next_ + 1) % int(puffs_.size());
    p.position = at;
    p.velocity = velocity;
    p.look = look;
    p.age = 0;
    p.live = true;
    p.renderer->setEnabled(true);
    // Placed at once, or the slot could be drawn with its previous position and colour.
    show(p);
}

void PuffPool::update(float dt) {
    if (!settled_) {
        // Done once per gather; puffs spawned before the first update are live and stay on.
        settled_ = true;
        for (Puff& p : puffs_)
            if (!p.live) p.renderer->setEnabled(false);
    }
    for (Puff& p : puffs_) {
        if (!p.live) continue;
        p.age += dt;
        if (p.age >= p.look.life) {
            p.live = false;
            p.renderer->setEnabled(false);
            continue;
        }
        p.position += p.velocity * dt;
        // The divisor keeps the factor above 0 however long the frame, so a puff slows but never
        // turns back: a dt of 1 gives 0.4.
        p.velocity *= 1.f / (1.f + 1.5f * dt);   // the air slows a puff down
        show(p);
    }
}

int PuffPool::alive() const {
    int n = 0;
    for (const Puff& p : puffs_) n += p.live ? 1 : 0;
    return n;
}

float PuffPool::jitter() {
    seed_ = seed_ * 1664525u + 1013904223u;
    // The low bits of such a generator repeat soonest, so 8 are dropped; the 24 left of a 32-bit
    // seed map to -1 up to just below 1.
    return float(seed_ >> 8) / float(1u << 23) - 1.f;
}

void PuffPool::show(Puff& p) const {
    const float t = p.age / p.look.life;
    const float s = p.look.size + p.look.growth * p.age;
    p.transform->setPosition(p.position);
    p.transform->setLocalScale({s, s, s});
    p.renderer->setColor(eng::lerp(p.look.start, p.look.end, t));
}
