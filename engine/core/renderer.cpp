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
        .field("clearSky", &Camera::clearSky)
        .field("aspect", &Camera::aspect)
        .field("border", &Camera::border)
        .field("borderColor", &Camera::borderColor);
}

namespace {
// Moves a span of `from` shrunk to `to` towards the window's edge nearest to it.
float keepSide(float start, float from, float to) {
    float centre = start + from * 0.5f;
    if (centre > 0.5f) return start + from - to;
    if (centre < 0.5f) return start;
    return start + (from - to) * 0.5f;
}
}  // namespace

Camera::Viewport Camera::viewportIn(float windowAspect) const {
    Viewport v{viewportPosition, viewportSize};
    if (aspect <= 0 || windowAspect <= 0 || viewportSize.y <= 0) return v;
    float shape = windowAspect * viewportSize.x / viewportSize.y;
    if (shape > aspect) {
        v.size.x = viewportSize.x * aspect / shape;
        v.position.x = keepSide(viewportPosition.x, viewportSize.x, v.size.x);
    } else if (shape < aspect) {
        v.size.y = viewportSize.y * shape / aspect;
        v.position.y = keepSide(viewportPosition.y, viewportSize.y, v.size.y);
    }
    return v;
}

Mat4 Camera::viewProjection(float windowAspect) const {
    Viewport v = viewportIn(windowAspect);
    float a = windowAspect * (v.size.y > 0 ? v.size.x / v.size.y : 1.f);
    Mat4 proj = Mat4::perspective(fieldOfView, a, nearClip, farClip);
    Mat4 view = Mat4::lookAtView(transform().position(), transform().rotation());
    return proj * view;
}

void Camera::onActivated() { world().registerCamera(this, true); }
void Camera::onDeactivated() { world().registerCamera(this, false); }

}  // namespace eng
