/*
 * Gathers the active, non-terrain mesh renderers first and only then adds objects that draw the
 * same meshes, so copies are not copied again.
 */
#include "scenery_copies.h"

#include <vector>

#include "engine/object.h"
#include "engine/registry.h"
#include "engine/renderer.h"
#include "engine/transform.h"

void addSceneryCopies(eng::World& world, int factor) {
    using namespace eng;
    std::vector<Object*> all;
    world.allObjects(all);
    std::vector<MeshRenderer*> originals;
    for (Object* o : all)
        if (auto* r = o->get<MeshRenderer>(); r && o->activeInHierarchy() && r->mesh().shape != MeshDesc::Shape::Terrain)
            originals.push_back(r);
    // Factor 4 gives copies 1 to 3, the last shifted by (69, 0, 51); factor 1 gives none.
    for (int copy = 1; copy < factor; ++copy) {
        Vec3 shift{float(copy) * 23.0f, 0, float(copy) * 17.0f};
        for (MeshRenderer* r : originals) {
            const Transform& t = r->transform();
            Object& o = world.createObject(r->object().name() + "_copy");
            o.transform().setPositionAndRotation(t.position() + shift, t.rotation());
            // Copies are created without a parent, so the original's world scale becomes their
            // local one.
            o.transform().setLocalScale(t.lossyScale());
            auto& c = o.add<MeshRenderer>();
            c.setMesh(r->mesh());
            c.setColor(r->color());
            c.setUnlit(r->unlit());
        }
    }
}
