// What a scene draws: mesh renderers (generated meshes with a colour) and cameras.
// Visibility (a renderer's bounds meeting an enabled camera's frustum) is computed every
// frame, with or without a window.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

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
    // Whether the triangles were asked for yet (drawing, or bounds for a listener).
    bool meshBuilt() const { return data_ != nullptr; }
    // The colour of this renderer's own material instance.
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    bool unlit() const { return unlit_; }
    void setUnlit(bool u) { unlit_ = u; }
    Bounds worldBounds() const;
    // Seen by an enabled camera at the last visibility pass.
    bool isVisible() const;
    // Unique for the process's life, never reused: how a renderer is recognised from one
    // drawn frame to the next.
    uint64_t drawId() const { return drawId_; }

    static void describe(ClassBuilder<MeshRenderer>& c);
    void onActivated() override;
    void onDeactivated() override;
    void onCopied() override;

private:
    friend class World;
    static uint64_t nextDrawId();
    // Whether the world bounds meet any of the frusta, exactly as testing worldBounds()
    // against each says; bounds that moved are rebuilt only where a ball about the pose
    // holding them cannot settle it.
    bool meets(const std::vector<Frustum>& frusta) const;
    // The box the pass may file it under: the world box itself (true), or, when the pose
    // moved since that was built, a box sure to hold it (false).
    bool passBox(Bounds& out) const;
    float ballRadius() const;
    MeshDesc mesh_;
    Color color_{1, 1, 1, 1};
    bool unlit_ = false;
    mutable std::shared_ptr<const MeshData> data_;
    uint64_t drawId_ = nextDrawId();
    // World bounds as of the transform's pose version (most scenery never moves).
    mutable Bounds boundsCache_;
    mutable uint64_t boundsVersion_ = 0;
    // Local bounds; a terrain's come from its heights, so visibility never builds it.
    mutable Bounds localBounds_;
    mutable bool localBoundsKnown_ = false;
    // The radius of a ball about the position holding the world box, for the parent's pose
    // and the own scale it was worked out for (negative: not yet).
    mutable float ballRadius_ = -1;
    mutable const Transform* ballParent_ = nullptr;
    mutable uint64_t ballParentVersion_ = 0;
    mutable Vec3 ballScale_;
    bool visible_ = false;
    bool visibilityKnown_ = false;
    // Only renderers whose object has a visibility listener take part in the pass.
    bool watched_ = false;
    uint64_t serial_ = 0;          // registration order, kept by the watched list
    uint64_t registeredPass_ = 0;  // the pass count when it was registered
    // Its item in the world's visibility tree (-1: none), and the pass that last left it
    // out (its object inactive): the item's box is not this pass's then.
    int visItem_ = -1;
    uint64_t unfiledPass_ = 0;
    uint32_t meshVersion_ = 0;     // bumped by every setMesh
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
    // The picture's width over its height, whatever the window's shape (a corner picture
    // stays landscape in a portrait window); 0 keeps the viewport's own shape.
    float aspect = 0;
    // A frame drawn around the picture, in reference pixels (the screen is 720 high).
    float border = 0;
    Color borderColor{0.05f, 0.07f, 0.11f, 1};

    // Where the picture goes in a window of that aspect, as fractions of the window. With
    // `aspect` set, the viewport shrinks to that shape, keeping to the side of the window
    // it lies on (a top-right picture keeps its top and right edges).
    struct Viewport {
        Vec2 position, size;
    };
    Viewport viewportIn(float windowAspect) const;
    Mat4 viewProjection(float windowAspect) const;
    static void describe(ClassBuilder<Camera>& c);
    void onActivated() override;
    void onDeactivated() override;

private:
    // The last projection built and what it was built from: the cameras move every frame,
    // their lenses seldom.
    mutable Mat4 proj_{};
    mutable float projFov_ = 0, projAspect_ = 0, projNear_ = 0, projFar_ = 0;
    mutable bool projKnown_ = false;
};

}  // namespace eng
