// What a scene draws: mesh renderers (generated meshes with a colour) and cameras.
// Visibility (a renderer's bounds meeting an enabled camera's frustum) is computed every
// frame, with or without a window.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/mesh.h"

namespace eng {

template <class C> class ClassBuilder;

class MeshRenderer final : public Component {
public:
    const MeshDesc& mesh() const { return mesh_; }
    void setMesh(const MeshDesc& d);
    std::shared_ptr<const MeshData> meshData() const;
    // The colour of this renderer's own material instance.
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    bool unlit() const { return unlit_; }
    void setUnlit(bool u) { unlit_ = u; }
    Bounds worldBounds() const;
    bool isVisible() const { return visible_; }
    // Unique for the process's life, never reused: how a renderer is recognised from one
    // drawn frame to the next.
    uint64_t drawId() const { return drawId_; }

    static void describe(ClassBuilder<MeshRenderer>& c);
    void onActivated() override;
    void onDeactivated() override;

private:
    friend class World;
    static uint64_t nextDrawId();
    MeshDesc mesh_;
    Color color_{1, 1, 1, 1};
    bool unlit_ = false;
    mutable std::shared_ptr<const MeshData> data_;
    uint64_t drawId_ = nextDrawId();
    // World bounds as of the transform's pose version (most scenery never moves).
    mutable Bounds boundsCache_;
    mutable uint64_t boundsVersion_ = 0;
    bool visible_ = false;
    bool visibilityKnown_ = false;
};

class Camera final : public Component {
public:
    float fieldOfView = 60;   // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 3000;
    int depth = 0;
    Vec2 viewportPosition{0, 0};   // fractions of the window
    Vec2 viewportSize{1, 1};
    Color background{0.5f, 0.7f, 0.95f, 1};
    bool clearSky = true;

    Mat4 viewProjection(float aspect) const;
    static void describe(ClassBuilder<Camera>& c);
    void onActivated() override;
    void onDeactivated() override;
};

}  // namespace eng
