#include "engine/renderer.h"

#include "engine/object.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace eng {

void MeshRenderer::describe(ClassBuilder<MeshRenderer>& c) {
    c.field("mesh", &MeshRenderer::mesh_)
        .field("color", &MeshRenderer::color_)
        .field("unlit", &MeshRenderer::unlit_);
}

void MeshRenderer::setMesh(const MeshDesc& d) {
    mesh_ = d;
    data_.reset();
    boundsVersion_ = 0;
    localBoundsKnown_ = false;
}

std::shared_ptr<const MeshData> MeshRenderer::meshData() const {
    if (!data_) data_ = buildMesh(mesh_);
    return data_;
}

Bounds MeshRenderer::worldBounds() const {
    uint64_t v = transform().poseVersion();
    if (!localBoundsKnown_) {
        localBounds_ = mesh_.shape == MeshDesc::Shape::Terrain ? terrainBounds(mesh_) : meshData()->bounds;
        localBoundsKnown_ = true;
        boundsVersion_ = 0;
    }
    if (v != boundsVersion_) {
        boundsCache_ = localBounds_.transformed(transform().localToWorld());
        boundsVersion_ = v;
    }
    return boundsCache_;
}

bool MeshRenderer::isVisible() const {
    if (watched_) return visible_;
    // Nobody listens, so no pass kept its state: ask the last pass's frusta.
    return serial_ != 0 && world().seenAtLastPass(worldBounds());
}

void MeshRenderer::onActivated() { world().registerRenderer(this, true); }
void MeshRenderer::onDeactivated() { world().registerRenderer(this, false); }

void Camera::describe(ClassBuilder<Camera>& c) {
    c.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip)
        .field("depth", &Camera::depth)
        .field("viewportPosition", &Camera::viewportPosition)
        .field("viewportSize", &Camera::viewportSize)
        .field("background", &Camera::background)
        .field("clearSky", &Camera::clearSky);
}

Mat4 Camera::viewProjection(float aspect) const {
    float a = aspect * (viewportSize.y > 0 ? viewportSize.x / viewportSize.y : 1.f);
    Mat4 proj = Mat4::perspective(fieldOfView, a, nearClip, farClip);
    Mat4 view = Mat4::lookAtView(transform().position(), transform().rotation());
    return proj * view;
}

void Camera::onActivated() { world().registerCamera(this, true); }
void Camera::onDeactivated() { world().registerCamera(this, false); }

}  // namespace eng
