// A small airfield to look at: hills, a runway, hangars, tanks, trees, a parked aircraft,
// a ring and a see-through balloon.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/render_frame.h"

namespace demo {

using namespace eng;

// Builds the airfield as one frame ready to draw. The frame's items hold bare mesh pointers, so
// the scene owns the meshes beside them and must outlive every use of the frame.
struct Scene {
    std::vector<std::shared_ptr<const MeshData>> meshes;   // keeps the items' meshes alive
    RenderFrame frame;
    Vec3 balloonCentre{6, 9, 70};
    size_t balloonItem = 0;

    // Growing the vector moves only the shared pointers, so a pointer handed out earlier stays
    // valid and one mesh can serve many items.
    const MeshData* mesh(const MeshDesc& d) {
        meshes.push_back(buildMesh(d));
        return meshes.back().get();
    }
    // Returns an index because a later push_back may move the items; erasing or inserting before
    // it would make the index stale.
    size_t add(const MeshData* m, Vec3 pos, Color c, Quat r = {}, Vec3 s = Vec3::one()) {
        frame.items.push_back(DrawItem{m, Mat4::trs(pos, r, s), c, false});
        return frame.items.size() - 1;
    }
};

inline MeshDesc shape(MeshDesc::Shape s) {
    MeshDesc d;
    d.shape = s;
    return d;
}

inline std::unique_ptr<Scene> airfield() {
    auto sc = std::make_unique<Scene>();
    Scene& s = *sc;
    using S = MeshDesc::Shape;

    MeshDesc terrain = shape(S::Terrain);
    terrain.size = {3000, 1, 3000};
    terrain.resolution = 96;
    terrain.hills = {{-420, 380, 130, 150}, {650, 620, 200, 220}, {-600, 950, 280, 260},
                     {700, 150, 110, 150},  {120, 1350, 340, 300}, {-1000, 250, 160, 250},
                     {1000, 1050, 250, 280}, {-250, 1500, 300, 250}, {350, 330, 40, 90}};
    s.add(s.mesh(terrain), {}, Color::white());
    // Reads the same description the terrain mesh is built from. The terrain sits unrotated at the
    // origin, so world x and z can be passed straight in.
    auto ground = [&](float x, float z) { return terrainHeight(terrain, x, z); };

    MeshDesc runway = shape(S::Runway);
    runway.size = {30, 0.3f, 700};
    // Highest ground under the strip, sampled a little past its edges (x to 16 for a half width of
    // 15) so that hills don't poke through. Starting at 0 keeps the runway from sinking below that
    // level.
    float field = 0;
    for (float z = -60; z <= 660; z += 10)
        for (float x = -16; x <= 16; x += 8) field = std::max(field, ground(x, z));
    s.add(s.mesh(runway), {0, field + 0.1f, 300}, Color::white());

    MeshDesc box = shape(S::Box);
    const MeshData* cube = s.mesh(box);
    // Hangars with a darker roof, a tower.
    for (int k = 0; k < 3; ++k) {
        float z = 40 + float(k) * 45;
        // Boxes are placed by their centres: walls 12 high at y 6 reach 12, where the roof slab
        // begins (12.5 less half of 1).
        s.add(cube, {48, 6, z}, Color{0.78f, 0.74f, 0.66f}, {}, {22, 12, 34});
        s.add(cube, {48, 12.5f, z}, Color{0.62f, 0.26f, 0.2f}, {}, {23, 1, 35});
    }
    MeshDesc cyl = shape(S::Cylinder);
    cyl.segments = 20;
    const MeshData* tank = s.mesh(cyl);
    for (int k = 0; k < 3; ++k)
        s.add(tank, {-42, 4, 60 + float(k) * 14}, Color{0.92f, 0.92f, 0.9f}, {}, {9, 8, 9});
    s.add(tank, {-38, 10, 10}, Color{0.85f, 0.85f, 0.82f}, {}, {5, 20, 5});
    s.add(cube, {-38, 22, 10}, Color{0.35f, 0.5f, 0.62f}, {}, {9, 4, 9});

    // Trees: cones on trunks, scattered off the runway.
    MeshDesc cone = shape(S::Cone);
    cone.segments = 8;
    const MeshData* crown = s.mesh(cone);
    for (int k = 0; k < 40; ++k) {
        float side = (k % 2) ? 1.0f : -1.0f;
        // Plain remainders scatter the trees the same way every run. For k = 1: x = 70 + 37 = 107,
        // z = -20 + 53 = 33, height 10 + 7 = 17. At 70 or more from the centre line, they also
        // clear the hangars, which end at 59.5.
        float x = side * (70 + float((k * 37) % 90));
        float z = -20 + float((k * 53) % 600);
        float h = 10 + float((k * 7) % 8);
        float y = ground(x, z);
        s.add(tank, {x, y + 1.5f, z}, Color{0.42f, 0.3f, 0.2f}, {}, {1.2f, 3, 1.2f});
        s.add(crown, {x, y + 3 + h * 0.5f, z}, Color{0.2f + 0.02f * float(k % 4), 0.45f, 0.22f}, {},
              {h * 0.45f, h, h * 0.45f});
    }

    // A parked aircraft on the runway: fuselage, wings, tail.
    MeshDesc caps = shape(S::Capsule);
    caps.radius = 0.5f;
    caps.height = 4;
    // Tips the capsule's long y axis onto z. Scale applies before rotation, so the y scale of 3
    // lengthens the fuselage.
    Quat alongZ = fromEuler(90, 0, 0);
    s.add(s.mesh(caps), {0, 2.2f, 30}, Color{0.95f, 0.95f, 0.97f}, alongZ, {2, 3, 2});
    s.add(cube, {0, 2.1f, 31}, Color{0.85f, 0.2f, 0.15f}, {}, {14, 0.25f, 2.2f});
    MeshDesc wedge = shape(S::Wedge);
    s.add(s.mesh(wedge), {0, 3.8f, 25.4f}, Color{0.85f, 0.2f, 0.15f}, {}, {0.25f, 2.4f, 2.2f});
    s.add(cube, {0, 2.5f, 25.4f}, Color{0.85f, 0.2f, 0.15f}, {}, {4.5f, 0.2f, 1.2f});

    // A ring to fly through and the see-through balloon.
    MeshDesc torus = shape(S::Torus);
    torus.radius = 8;
    torus.radius2 = 0.9f;
    torus.segments = 32;
    s.add(s.mesh(torus), {0, 24, 160}, Color{1.0f, 0.78f, 0.1f}, fromEuler(90, 0, 0));
    MeshDesc sphere = shape(S::Sphere);
    sphere.segments = 24;
    s.balloonItem = s.add(s.mesh(sphere), s.balloonCentre, Color{0.95f, 0.2f, 0.3f, 0.5f}, {},
                          {10, 10, 10});

    CameraView cam;
    cam.position = {5, 8, -40};
    // Needs the position set first: the view direction is target minus position, here (-5, 4,
    // 240).
    cam.rotation = lookRotation(Vec3{0, 12, 200} - cam.position);
    cam.fovY = 55;
    s.frame.cameras.push_back(cam);
    return sc;
}

}  // namespace demo
