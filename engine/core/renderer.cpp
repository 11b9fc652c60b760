#include "engine/renderer.h"

#include <atomic>
#include <cmath>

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
    ++meshVersion_;
    data_.reset();
    boundsVersion_ = 0;
    localBoundsKnown_ = false;
    ballRadius_ = -1;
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

float MeshRenderer::ballRadius() const {
    // Every point of the world box lies within this of the position: the world matrix
    // stretches by at most the parent's (Frobenius) norm times the length of the own scale.
    const Transform& t = transform();
    const Transform* parent = t.parent();
    const uint64_t parentVersion = parent ? parent->poseVersion() : 0;
    if (ballRadius_ < 0 || parent != ballParent_ || parentVersion != ballParentVersion_ ||
        !(t.localScale() == ballScale_)) {
        float stretch = length(t.localScale());
        if (parent) {
            const float* m = parent->localToWorld().m;
            float sum = 0;
            for (int col = 0; col < 3; ++col)
                for (int row = 0; row < 3; ++row) sum += m[col * 4 + row] * m[col * 4 + row];
            stretch *= std::sqrt(sum);
        }
        ballRadius_ = stretch * (length(localBounds_.center()) + length(localBounds_.extents()));
        ballParent_ = parent;
        ballParentVersion_ = parentVersion;
        ballScale_ = t.localScale();
    }
    return ballRadius_;
}

namespace {
// Far beyond what rounding moves the exact test by (a few units in the last place of
// these magnitudes): only plain cases are settled by the ball.
float ballSlack(Vec3 p, float r) { return 1e-4f * (std::fabs(p.x) + std::fabs(p.y) + std::fabs(p.z) + r) + 1e-3f; }
}  // namespace

bool MeshRenderer::passBox(Bounds& out) const {
    const Transform& t = transform();
    if (!localBoundsKnown_ || t.poseVersion() == boundsVersion_) {
        out = worldBounds();
        return true;
    }
    // Moved since its bounds were last built: the box of the ball, with the ball's slack,
    // holds the world box to spare.
    const Vec3 p = t.position();
    const float r = ballRadius();
    const float reach = r + ballSlack(p, r);
    const Vec3 e{reach, reach, reach};
    out = {p - e, p + e};
    return false;
}

bool MeshRenderer::meets(const std::vector<Frustum>& frusta) const {
    const Transform& t = transform();
    if (!localBoundsKnown_ || t.poseVersion() == boundsVersion_) {
        const Bounds b = worldBounds();
        for (const Frustum& f : frusta)
            if (f.intersects(b)) return true;
        return false;
    }
    // Moved since its bounds were last built (a spinning pickup): a ball about the
    // position settles the plain cases.
    const Vec3 p = t.position();
    const float r = ballRadius();
    const float slack = ballSlack(p, r);
    bool built = false;
    Bounds b;
    for (const Frustum& f : frusta) {
        bool inside = true, outside = false;
        for (const Frustum::Plane& plane : f.planes) {
            const float d = dot(plane.n, p) + plane.d;
            const float margin = r + slack + 1e-4f * std::fabs(plane.d);
            if (d < -margin) {
                outside = true;
                break;
            }
            if (!(d > margin)) inside = false;
        }
        if (outside) continue;
        if (inside) return true;
        if (!built) {
            b = worldBounds();
            built = true;
        }
        if (f.intersects(b)) return true;
    }
    return false;
}

bool MeshRenderer::isVisible() const {
    if (watched_) return visible_;
    // Nobody listens, so no pass kept its state: ask the last pass's frusta.
    return serial_ != 0 && world().seenAtLastPass(worldBounds());
}

void MeshRenderer::onActivated() { world().registerRenderer(this, true); }

// A copy keeps the original's mesh and look, but is a renderer of its own: drawn under its
// own id, and registered, watched and filed in the visibility pass afresh.
void MeshRenderer::onCopied() {
    drawId_ = nextDrawId();
    boundsVersion_ = 0;
    ballRadius_ = -1;
    ballParent_ = nullptr;
    ballParentVersion_ = 0;
    visible_ = false;
    visibilityKnown_ = false;
    watched_ = false;
    serial_ = 0;
    registeredPass_ = 0;
    visItem_ = -1;
    unfiledPass_ = 0;
}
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
    if (!projKnown_ || projFov_ != fieldOfView || projAspect_ != a || projNear_ != nearClip || projFar_ != farClip) {
        proj_ = Mat4::perspective(fieldOfView, a, nearClip, farClip);
        projFov_ = fieldOfView;
        projAspect_ = a;
        projNear_ = nearClip;
        projFar_ = farClip;
        projKnown_ = true;
    }
    const Mat4& proj = proj_;
    Mat4 view = Mat4::lookAtView(transform().position(), transform().rotation());
    return proj * view;
}

void Camera::onActivated() { world().registerCamera(this, true); }
void Camera::onDeactivated() { world().registerCamera(this, false); }

}  // namespace eng
