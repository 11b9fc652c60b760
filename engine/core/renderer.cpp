#include "engine/renderer.h"

#include <atomic>

#include "engine/object.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace eng {

void MeshRenderer::describe(ClassBuilder<MeshRenderer>& c) {
    c.field("mesh", &MeshRenderer::mesh_)
        .field("color", &MeshRenderer::color_)
        .field("unlit", &MeshRenderer::unlit_);
}

uint64_t MeshRenderer::nextDrawId() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

void MeshRenderer::setMesh(const MeshDesc& d) {
    mesh_ = d;
    data_.reset();
    boundsVersion_ = 0;
}

std::shared_ptr<const MeshData> MeshRenderer::meshData() const {
    if (!data_) data_ = buildMesh(mesh_);
    return data_;
}

Bounds MeshRenderer::worldBounds() const {
    uint64_t v = transform().poseVersion();
    if (v != boundsVersion_ || !data_) {
        boundsCache_ = meshData()->bounds.transformed(transform().localToWorld());
        boundsVersion_ = v;
    }
    return boundsCache_;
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
