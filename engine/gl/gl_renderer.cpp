// Draws a frame in few calls: scenery that stays put is merged into patch batches, other
// items sharing a mesh go out as one instanced draw, a terrain grid is drawn chunk by
// chunk at the level of detail its distance allows, and whatever is too small to cover a
// pixel, or outside the view, is skipped. Opaque work goes near to far, then the sky fills
// what is left, then see-through items far to near. Meshes are uploaded on first sight and
// kept by address; buildMesh's release hook tells us when one dies. The draw path reuses
// its vectors, so a steady frame allocates nothing.
#include "engine/gl/gl_renderer.h"

#include <GL/glcorearb.h>
#include <malloc.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/core/mesh_release.h"
#include "engine/gl/fog_choice.h"
#include "engine/gl/gl_shaders.h"
#include "engine/gl/gl_vertex_layout.h"
#include "engine/gl/gl_warmup.h"
#include "engine/gl/mesh_upload.h"
#include "engine/gl/normal_matrix.h"
#include "engine/gl/static_batches.h"
#include "engine/gl/terrain_lod.h"
#include "engine/log.h"

namespace eng {

namespace {

// Smaller than this on screen (bounding radius, pixels) and an item is not drawn: it would
// at most tint part of one pixel.
constexpr float kMinRadiusPixels = 0.35f;
using Vertex = GpuVertex;

struct LineVertex {
    float pos[3];
    float color[4];
};

using Instance = GpuInstance;

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;   // the mesh's, with vertexCount: catches a mesh reborn at the same address
    size_t vertexCount = 0;
    GLsizei drawCount = 0;    // indices uploaded (a terrain's chunks and levels)
    std::unique_ptr<TerrainLod> lod;   // terrain grids only
    float longestEdge = 0;             // of its triangles, local units (not for terrain grids)
};

struct GpuBatch {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    float longestEdge = 0;   // of its triangles, world units
    uint64_t version = 0;
};

struct MeshUniforms {
    GLint viewProj, unlit, camPos, toSun, sun, ambient, fog, fog01;
};

struct SkyUniforms {
    GLint forward, rightTan, upTan, skyTop, skyHorizon, fog, toSun, sun;
};

void uniform(GLint loc, Vec3 v) { glUniform3f(loc, v.x, v.y, v.z); }
void uniform(GLint loc, Color c) { glUniform3f(loc, c.r, c.g, c.b); }


bool mirrors(const Mat4& w) {
    const float* m = w.m;
    Vec3 x{m[0], m[1], m[2]}, y{m[4], m[5], m[6]}, z{m[8], m[9], m[10]};
    return dot(cross(x, y), z) < 0;
}

float largestScale(const Mat4& w) {
    const float* m = w.m;
    return std::max({length(Vec3{m[0], m[1], m[2]}), length(Vec3{m[4], m[5], m[6]}),
                     length(Vec3{m[8], m[9], m[10]})});
}

Instance instanceOf(const Mat4& world, Color tint) {
    Instance in;
    std::memcpy(in.model, world.m, sizeof in.model);
    normalMatrix(world, in.normal);
    in.tint[0] = tint.r, in.tint[1] = tint.g, in.tint[2] = tint.b, in.tint[3] = tint.a;
    return in;
}

// Whether a round shape of this many segments strays from its circle by under a third of
// a pixel at this radius on screen.
bool roundEnough(int segments, float radiusPixels) {
    return segments > 0 && radiusPixels * (1 - std::cos(3.14159265f / float(segments))) <= 0.35f;
}

float distanceToBox(Vec3 p, const Bounds& b) {
    Vec3 q{std::clamp(p.x, b.min.x, b.max.x), std::clamp(p.y, b.min.y, b.max.y),
           std::clamp(p.z, b.min.z, b.max.z)};
    return length(p - q);
}

float farthestInBox(Vec3 p, const Bounds& b) {
    Vec3 d{std::max(std::fabs(p.x - b.min.x), std::fabs(p.x - b.max.x)),
           std::max(std::fabs(p.y - b.min.y), std::fabs(p.y - b.max.y)),
           std::max(std::fabs(p.z - b.min.z), std::fabs(p.z - b.max.z))};
    return length(d);
}

template <class V>
float longestEdge(const V* vertices, const std::vector<uint32_t>& indices) {
    float longest = 0;
    for (size_t t = 0; t + 2 < indices.size(); t += 3)
        for (size_t k = 0; k < 3; ++k) {
            const auto& a = vertices[indices[t + k]].pos;
            const auto& b = vertices[indices[t + (k + 1) % 3]].pos;
            longest = std::max(longest, length(Vec3{a[0] - b[0], a[1] - b[1], a[2] - b[2]}));
        }
    return longest;
}

class GlRenderer final : public Renderer {
public:
    bool init();
    ~GlRenderer() override;
    void draw(const RenderFrame& frame, int widthPx, int heightPx) override;

private:
    enum class Kind : uint8_t { Group, Chunk, Batch };
    // One draw call of the opaque pass.
    struct Draw {
        float key;   // squared distance of its nearest part
        Kind kind;
        bool unlit, mirrored;
        uint32_t instance, instances;   // range of instances_
        const GpuMesh* mesh;            // Group, Chunk
        uint32_t first, count;          // Chunk: chunk and level; Batch: batch number
        uint8_t skirts = 0;             // Chunk: edges whose neighbour has another level
        bool pixelFog = true;           // fogged by each pixel's distance, not per vertex
    };
    struct Pending {
        const MeshData* mesh;
        bool unlit, mirrored;
        float key;
        uint32_t item;
        float nearest, farthest, scale;   // its distances from the eye; its largest scale
    };
    struct SeeThrough {
        float key;
        uint32_t item, instance;
        const MeshData* mesh;
    };

    static void onMeshReleased(const MeshData* mesh, void* self);
    void evictDeadMeshes();
    GpuMesh* gpuMesh(const MeshData& m);
    void uploadBatches();
    void drawCamera(const RenderFrame& frame, const CameraView& cam, int widthPx, int heightPx);
    void drawBorder(const CameraView& cam, int widthPx, int heightPx);
    void collect(const RenderFrame& frame, const CameraView& cam, const Frustum& frustum,
                 float pixelsPerUnit);
    void drawSky(const Lighting& l, const CameraView& cam, float aspect);
    void pointInstances(uint32_t instance);
    void enableInstances();
    void drawInstanced(GLsizei count, size_t firstIndex, uint32_t instance, uint32_t instances);
    void setShading(bool unlit, bool mirrored, bool pixelFog);
    void execute(const Draw& d);
    void drawLines(const RenderFrame& frame, const Mat4& viewProj);

    // [0] fogs by each pixel's distance, [1] per vertex (fogEvenAcross).
    GLuint meshPrograms_[2] = {}, skyProgram_ = 0, skyVao_ = 0, lineVao_ = 0, lineVbo_ = 0;
    GLuint instanceVbo_ = 0;
    size_t lineCapacity_ = 0, instanceCapacity_ = 0;
    MeshUniforms mu_[2]{};
    SkyUniforms su_{};
    std::unordered_map<const MeshData*, GpuMesh> meshes_;
    std::mutex deadMutex_;
    std::vector<const MeshData*> dead_, deadSwap_;
    StaticBatches batches_;
    std::vector<GpuBatch> gpuBatches_;
    std::vector<Instance> instances_;
    std::vector<Draw> draws_;
    std::vector<Pending> pending_;
    std::vector<SeeThrough> transparent_;
    std::vector<uint32_t> cameraOrder_;
    std::vector<int8_t> chunkLevel_;   // this camera's level of each chunk, -1 when culled
    std::vector<LineVertex> lineVerts_;
    std::vector<Vertex> upload_;
    bool firstFrame_ = true;   // what was made ahead for it is let go after it
    int unlitState_[2] = {-1, -1};
    int programState_ = 0;   // which of meshPrograms_ is in use
    bool mirroredState_ = false;
    // OpenGL 4.2 and later can start a draw at any instance: the vertex arrays then point at
    // the instance buffer once, and a draw changes no vertex state (changing it costs a
    // software driver far more than the draw).
    bool baseInstance_ = false;
    bool reportedGlError_ = false;
};

bool GlRenderer::init() {
    meshPrograms_[0] = linkMeshProgram(false);
    meshPrograms_[1] = linkMeshProgram(true);
    skyProgram_ = linkProgram(kSkyVertex, kSkyFragment);
    if (!meshPrograms_[0] || !meshPrograms_[1] || !skyProgram_) return false;
    for (int k = 0; k < 2; ++k) {
        auto mloc = [&](const char* n) { return glGetUniformLocation(meshPrograms_[k], n); };
        mu_[k] = {mloc("uViewProj"), mloc("uUnlit"), mloc("uCamPos"), mloc("uToSun"),
                  mloc("uSun"),      mloc("uAmbient"), mloc("uFog"), mloc("uFog01")};
    }
    auto sloc = [&](const char* n) { return glGetUniformLocation(skyProgram_, n); };
    su_ = {sloc("uForward"), sloc("uRightTan"), sloc("uUpTan"), sloc("uSkyTop"),
           sloc("uSkyHorizon"), sloc("uFog"), sloc("uToSun"), sloc("uSun")};

    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    baseInstance_ = major > 4 || (major == 4 && minor >= 2);
    glGenVertexArrays(1, &skyVao_);
    glGenVertexArrays(1, &lineVao_);
    glGenBuffers(1, &lineVbo_);
    glGenBuffers(1, &instanceVbo_);
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), nullptr);
    glDisableVertexAttribArray(kNormal);
    glEnableVertexAttribArray(kColor);
    glVertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                          reinterpret_cast<void*>(offsetof(LineVertex, color)));
    glBindVertexArray(0);

    dead_.reserve(64);
    deadSwap_.reserve(64);
    instances_.reserve(2048);
    draws_.reserve(1024);
    pending_.reserve(2048);
    transparent_.reserve(256);
    cameraOrder_.reserve(8);
    warmUpPrograms(meshPrograms_, 2, skyProgram_, baseInstance_);
    setMeshReleaseHook(&GlRenderer::onMeshReleased, this);
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* device = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    logLine(std::string("renderer: OpenGL ") + (version ? version : "?") + " on " +
            (device ? device : "?"));
    return true;
}

GlRenderer::~GlRenderer() {
    setMeshReleaseHook(nullptr, nullptr);
    for (auto& [mesh, g] : meshes_) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }
    for (GpuBatch& b : gpuBatches_) {
        glDeleteVertexArrays(1, &b.vao);
        glDeleteBuffers(1, &b.vbo);
        glDeleteBuffers(1, &b.ibo);
    }
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteBuffers(1, &lineVbo_);
    glDeleteVertexArrays(1, &lineVao_);
    glDeleteVertexArrays(1, &skyVao_);
    glDeleteProgram(meshPrograms_[0]);
    glDeleteProgram(meshPrograms_[1]);
    glDeleteProgram(skyProgram_);
}

void GlRenderer::onMeshReleased(const MeshData* mesh, void* self) {
    auto* r = static_cast<GlRenderer*>(self);
    std::lock_guard lock(r->deadMutex_);
    r->dead_.push_back(mesh);
}

void GlRenderer::evictDeadMeshes() {
    {
        std::lock_guard lock(deadMutex_);
        if (dead_.empty()) return;
        std::swap(dead_, deadSwap_);
    }
    for (const MeshData* m : deadSwap_) {
        auto it = meshes_.find(m);
        if (it == meshes_.end()) continue;
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteBuffers(1, &it->second.ibo);
        meshes_.erase(it);
    }
    deadSwap_.clear();
}


GpuMesh* GlRenderer::gpuMesh(const MeshData& m) {
    auto it = meshes_.find(&m);
    if (it != meshes_.end() && it->second.vertexCount == m.positions.size() &&
        it->second.indexCount == GLsizei(m.indices.size()))
        return &it->second;
    GpuMesh& g = meshes_[&m];
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    // Made ahead while the window opened, or now.
    MeshUpload ahead;
    const std::vector<Vertex>* vertices = &upload_;
    if (takePreparedUpload(&m, ahead)) {
        g.lod = std::move(ahead.lod);
        vertices = &ahead.vertices;
    } else {
        g.lod = makeTerrainLod(m);
        fillGpuVertices(m, g.lod.get(), upload_);
    }
    const std::vector<uint32_t>& indices = g.lod ? g.lod->indices : m.indices;
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices->size() * sizeof(Vertex)), vertices->data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    pointMeshVertices();
    enableInstances();
    glBindVertexArray(0);
    g.indexCount = GLsizei(m.indices.size());
    g.vertexCount = m.positions.size();
    g.drawCount = GLsizei(indices.size());
    g.longestEdge = g.lod ? 0 : longestEdge(vertices->data(), m.indices);
    return &g;
}

void GlRenderer::uploadBatches() {
    const auto& batches = batches_.batches();
    gpuBatches_.resize(batches.size());
    for (size_t i = 0; i < batches.size(); ++i) {
        const StaticBatch& b = batches[i];
        GpuBatch& g = gpuBatches_[i];
        if (g.version == b.version) continue;
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
            pointBatchVertices();
            enableInstances();
        }
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(b.vertices.size() * sizeof(BatchVertex)),
                     b.vertices.data(), GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(b.indices.size() * sizeof(uint32_t)),
                     b.indices.data(), GL_STATIC_DRAW);
        g.count = GLsizei(b.indices.size());
        g.longestEdge = longestEdge(b.vertices.data(), b.indices);
        g.version = b.version;
    }
    glBindVertexArray(0);
}

void GlRenderer::draw(const RenderFrame& frame, int widthPx, int heightPx) {
    evictDeadMeshes();
    // Every mesh of the frame reaches the GPU before any is culled, and the draw lists hold
    // every item: a view turning onto what it has never drawn neither uploads nor allocates.
    for (const DrawItem& item : frame.items)
        if (item.mesh && !item.mesh->indices.empty()) gpuMesh(*item.mesh);
    if (firstFrame_) {   // what was made ahead and is not drawn now is not needed
        dropPreparedUploads();
        firstFrame_ = false;
    }
    const size_t n = frame.items.size();
    pending_.reserve(n);
    transparent_.reserve(n);
    instances_.reserve(n + 1);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, widthPx, heightPx);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (widthPx <= 0 || heightPx <= 0) return;

    batches_.update(frame.items);
    uploadBatches();

    // Cameras by depth; a stable insertion sort (a few cameras, no allocation).
    cameraOrder_.clear();
    for (uint32_t i = 0; i < frame.cameras.size(); ++i) {
        cameraOrder_.push_back(i);
        for (size_t k = cameraOrder_.size() - 1;
             k > 0 && frame.cameras[cameraOrder_[k - 1]].depth > frame.cameras[cameraOrder_[k]].depth; --k)
            std::swap(cameraOrder_[k - 1], cameraOrder_[k]);
    }
    for (uint32_t i : cameraOrder_) drawCamera(frame, frame.cameras[i], widthPx, heightPx);
    // Frames last, so no later camera's picture covers them.
    for (const CameraView& cam : frame.cameras)
        if (cam.border > 0) drawBorder(cam, widthPx, heightPx);

    // Leave plain state for whatever draws next (the UI layer).
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glViewport(0, 0, widthPx, heightPx);
    glBindVertexArray(0);
    glUseProgram(0);
    if (GLenum err = glGetError(); err != GL_NO_ERROR && !reportedGlError_) {
        char line[64];
        std::snprintf(line, sizeof line, "renderer: OpenGL error 0x%04x", err);
        logLine(line);
        reportedGlError_ = true;
    }
}

namespace {
struct PixelRect {
    int x, y, w, h;
};

// A camera's viewport in window pixels, inside the window.
PixelRect viewportPixels(const CameraView& cam, int widthPx, int heightPx) {
    int x = std::clamp(int(std::lround(cam.viewport[0] * float(widthPx))), 0, widthPx);
    int y = std::clamp(int(std::lround(cam.viewport[1] * float(heightPx))), 0, heightPx);
    int w = std::min(int(std::lround(cam.viewport[2] * float(widthPx))), widthPx - x);
    int h = std::min(int(std::lround(cam.viewport[3] * float(heightPx))), heightPx - y);
    return {x, y, w, h};
}
}  // namespace

void GlRenderer::drawBorder(const CameraView& cam, int widthPx, int heightPx) {
    PixelRect r = viewportPixels(cam, widthPx, heightPx);
    if (r.w <= 0 || r.h <= 0) return;
    // Just outside the picture, scaled like the UI (720 reference pixels high).
    int t = std::max(1, int(std::lround(cam.border * float(heightPx) / 720.f)));
    const PixelRect strips[4] = {{r.x - t, r.y - t, r.w + 2 * t, t},
                                 {r.x - t, r.y + r.h, r.w + 2 * t, t},
                                 {r.x - t, r.y, t, r.h},
                                 {r.x + r.w, r.y, t, r.h}};
    glEnable(GL_SCISSOR_TEST);
    glClearColor(cam.borderColor.r, cam.borderColor.g, cam.borderColor.b, 1);
    for (const PixelRect& s : strips) {
        int x0 = std::max(s.x, 0), y0 = std::max(s.y, 0);
        int x1 = std::min(s.x + s.w, widthPx), y1 = std::min(s.y + s.h, heightPx);
        if (x1 <= x0 || y1 <= y0) continue;
        glScissor(x0, y0, x1 - x0, y1 - y0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
}

// Everything this camera sees, as opaque draws (grouped, near to far), see-through items
// (far to near) and the instances they read.
void GlRenderer::collect(const RenderFrame& frame, const CameraView& cam, const Frustum& frustum,
                         float pixelsPerUnit) {
    instances_.clear();
    draws_.clear();
    pending_.clear();
    transparent_.clear();
    auto tooSmall = [&](const Bounds& wb, float dist) {
        float r = length(wb.extents());
        return dist > r && r * pixelsPerUnit < kMinRadiusPixels * dist;
    };
    const Lighting& l = frame.lighting;
    const FogRange fog{l.fogStart, l.fogEnd};
    for (uint32_t i = 0; i < frame.items.size(); ++i) {
        if (batches_.merged(i)) continue;
        const DrawItem& item = frame.items[i];
        if (!item.mesh || item.mesh->indices.empty()) continue;
        Bounds wb = item.mesh->bounds.transformed(item.world);
        if (!frustum.intersects(wb)) continue;
        Vec3 d = wb.center() - cam.position;
        float dist2 = dot(d, d);
        if (tooSmall(wb, std::sqrt(dist2))) continue;
        bool mirrored = mirrors(item.world);
        const MeshData* mesh = item.mesh;
        if (mesh->coarser) {
            float dist = std::sqrt(dist2), r = length(wb.extents());
            float radiusPx = dist > r ? r * pixelsPerUnit / dist : 1e9f;
            while (mesh->coarser && roundEnough(mesh->coarser->segments, radiusPx)) mesh = mesh->coarser.get();
        }
        if (item.color.a < 1) {
            transparent_.push_back({dist2, i, uint32_t(instances_.size()), mesh});
            instances_.push_back(instanceOf(item.world, item.color));
            continue;
        }
        if (item.mesh->grid > 0) {
            const GpuMesh* g = gpuMesh(*item.mesh);
            if (g->lod) {
                uint32_t instance = uint32_t(instances_.size());
                instances_.push_back(instanceOf(item.world, item.color));
                float scale = largestScale(item.world);
                LodView view{pixelsPerUnit * scale, l.fogStart, l.fogEnd};
                const auto& chunks = g->lod->chunks;
                chunkLevel_.assign(chunks.size(), -1);
                for (size_t c = 0; c < chunks.size(); ++c) {
                    Bounds cb = chunks[c].bounds.transformed(item.world);
                    if (!frustum.intersects(cb)) continue;
                    chunkLevel_[c] = int8_t(chooseTerrainLevel(chunks[c], distanceToBox(cam.position, cb), view));
                }
                for (uint32_t c = 0; c < chunks.size(); ++c) {
                    int level = chunkLevel_[c];
                    if (level < 0) continue;
                    uint8_t skirts = 0;
                    for (int e = 0; e < TerrainLod::kEdges; ++e) {
                        int n = chunks[c].neighbour[e];
                        if (n >= 0 && chunkLevel_[size_t(n)] >= 0 && chunkLevel_[size_t(n)] != level)
                            skirts |= uint8_t(1 << e);
                    }
                    Bounds cb = chunks[c].bounds.transformed(item.world);
                    float dist = distanceToBox(cam.position, cb);
                    bool pixelFog = !fogEvenAcross(chunks[c].levels[size_t(level)].longestEdge * scale, dist,
                                                   farthestInBox(cam.position, cb), fog);
                    draws_.push_back({dist * dist, Kind::Chunk, item.unlit, mirrored, instance, 1, g, c,
                                      uint32_t(level), skirts, pixelFog});
                }
                continue;
            }
        }
        pending_.push_back({mesh, item.unlit, mirrored, dist2, i, distanceToBox(cam.position, wb),
                            farthestInBox(cam.position, wb), largestScale(item.world)});
    }

    // Items sharing a mesh and shading: one instanced draw, its copies near to far.
    std::sort(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.unlit != b.unlit) return a.unlit < b.unlit;
        if (a.mirrored != b.mirrored) return a.mirrored < b.mirrored;
        return a.key < b.key;
    });
    for (size_t k = 0; k < pending_.size();) {
        const Pending& p = pending_[k];
        size_t e = k;
        uint32_t first = uint32_t(instances_.size());
        float nearest = p.nearest, farthest = p.farthest, scale = p.scale;
        while (e < pending_.size() && pending_[e].mesh == p.mesh && pending_[e].unlit == p.unlit &&
               pending_[e].mirrored == p.mirrored) {
            const DrawItem& item = frame.items[pending_[e].item];
            instances_.push_back(instanceOf(item.world, item.color));
            nearest = std::min(nearest, pending_[e].nearest);
            farthest = std::max(farthest, pending_[e].farthest);
            scale = std::max(scale, pending_[e].scale);
            ++e;
        }
        const GpuMesh* g = gpuMesh(*p.mesh);
        draws_.push_back({p.key, Kind::Group, p.unlit, p.mirrored, first, uint32_t(e - k), g, 0, 0, 0,
                          !fogEvenAcross(g->longestEdge * scale, nearest, farthest, fog)});
        k = e;
    }

    // The merged scenery, placed and coloured already.
    const auto& batches = batches_.batches();
    uint32_t identity = UINT32_MAX;
    for (uint32_t b = 0; b < batches.size(); ++b) {
        if (batches[b].indices.empty() || !frustum.intersects(batches[b].bounds)) continue;
        float dist = distanceToBox(cam.position, batches[b].bounds);
        if (tooSmall(batches[b].bounds, length(batches[b].bounds.center() - cam.position))) continue;
        if (identity == UINT32_MAX) {
            identity = uint32_t(instances_.size());
            instances_.push_back(instanceOf(Mat4{}, Color::white()));
        }
        bool pixelFog = !fogEvenAcross(gpuBatches_[b].longestEdge, dist,
                                       farthestInBox(cam.position, batches[b].bounds), fog);
        draws_.push_back({dist * dist, Kind::Batch, batches[b].unlit, false, identity, 1, nullptr, b, 0, 0, pixelFog});
    }
    // The ground last: it lies behind nearly everything else, and what is already drawn in
    // front of it spares its fragments. Within each, the draws fogged per vertex first (the
    // nearest are among them), so the program changes at most twice.
    std::sort(draws_.begin(), draws_.end(), [](const Draw& a, const Draw& b) {
        bool ga = a.kind == Kind::Chunk, gb = b.kind == Kind::Chunk;
        if (ga != gb) return gb;
        if (a.pixelFog != b.pixelFog) return b.pixelFog;
        return a.key < b.key;
    });
    std::sort(transparent_.begin(), transparent_.end(),
              [](const SeeThrough& a, const SeeThrough& b) { return a.key > b.key; });
}

void GlRenderer::drawCamera(const RenderFrame& frame, const CameraView& cam, int widthPx, int heightPx) {
    PixelRect r = viewportPixels(cam, widthPx, heightPx);
    int x = r.x, y = r.y, w = r.w, h = r.h;
    if (w <= 0 || h <= 0) return;
    float aspect = float(w) / float(h);

    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    if (!cam.clearSky && cam.background.a > 0) {
        glClearColor(cam.background.r, cam.background.g, cam.background.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
    }

    Mat4 viewProj = Mat4::perspective(cam.fovY, aspect, cam.zNear, cam.zFar) *
                    Mat4::lookAtView(cam.position, cam.rotation);
    Frustum frustum = Frustum::fromViewProjection(viewProj);
    float pixelsPerUnit = float(h) * 0.5f / std::tan(cam.fovY * 0.5f * 3.14159265f / 180.0f);
    collect(frame, cam, frustum, pixelsPerUnit);

    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    size_t bytes = instances_.size() * sizeof(Instance);
    if (bytes > instanceCapacity_) {
        instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    } else if (bytes > 0) {
        // A fresh store each time, so the driver need not wait for the last frame's draws.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    }
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), instances_.data());

    const Lighting& l = frame.lighting;
    float fogSpan = l.fogEnd - l.fogStart;
    for (int k = 1; k >= 0; --k) {   // ends with [0] in use
        const MeshUniforms& u = mu_[k];
        glUseProgram(meshPrograms_[k]);
        glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, viewProj.m);
        uniform(u.camPos, cam.position);
        uniform(u.toSun, -normalize(l.sunDirection));
        uniform(u.sun, l.sun);
        uniform(u.ambient, l.ambient);
        uniform(u.fog, l.fog);
        glUniform2f(u.fog01, l.fogStart, fogSpan > 0 ? 1.0f / fogSpan : 0.0f);
        unlitState_[k] = -1;
    }
    programState_ = 0;
    mirroredState_ = false;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);

    // Opaque near to far, so hidden fragments fail the depth test before they are shaded
    // (the fill rate is what a software rasteriser runs short of).
    for (const Draw& d : draws_) execute(d);

    // The sky only where nothing opaque was drawn.
    if (cam.clearSky) {
        drawSky(frame.lighting, cam, aspect);
        glUseProgram(meshPrograms_[0]);
        programState_ = 0;
    }

    if (frame.showDebug && !frame.debugLines.empty()) drawLines(frame, viewProj);

    if (!transparent_.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const SeeThrough& t : transparent_) {
            const DrawItem& item = frame.items[t.item];
            execute({t.key, Kind::Group, item.unlit, mirrors(item.world), t.instance, 1,
                     gpuMesh(*t.mesh), 0, 0});
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    if (mirroredState_) glFrontFace(GL_CCW);
}

void GlRenderer::setShading(bool unlit, bool mirrored, bool pixelFog) {
    int program = pixelFog ? 0 : 1;
    if (program != programState_) {
        glUseProgram(meshPrograms_[program]);
        programState_ = program;
    }
    if (int(unlit) != unlitState_[program]) {
        glUniform1i(mu_[program].unlit, unlit ? 1 : 0);
        unlitState_[program] = unlit ? 1 : 0;
    }
    // A mirroring pose turns the winding over on screen.
    if (mirrored != mirroredState_) {
        glFrontFace(mirrored ? GL_CW : GL_CCW);
        mirroredState_ = mirrored;
    }
}

// The per-instance attributes of the bound vertex array: the pose, the normal matrix and
// the tint, one set per instance.
void GlRenderer::enableInstances() {
    enableInstanceAttributes();
    if (baseInstance_) pointInstances(0);
}

// Points the bound vertex array's per-instance attributes at one instance of this camera's
// buffer: without a base instance, how a draw starts at its own instances.
void GlRenderer::pointInstances(uint32_t instance) { pointInstanceAttributes(instanceVbo_, instance); }

void GlRenderer::drawInstanced(GLsizei count, size_t firstIndex, uint32_t instance, uint32_t instances) {
    void* at = reinterpret_cast<void*>(firstIndex * sizeof(uint32_t));
    if (baseInstance_) {
        glDrawElementsInstancedBaseInstance(GL_TRIANGLES, count, GL_UNSIGNED_INT, at, GLsizei(instances),
                                            instance);
    } else {
        pointInstances(instance);
        glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, at, GLsizei(instances));
    }
}

void GlRenderer::execute(const Draw& d) {
    setShading(d.unlit, d.mirrored, d.pixelFog);
    switch (d.kind) {
        case Kind::Group:
            glBindVertexArray(d.mesh->vao);
            if (!d.mesh->lod) {
                drawInstanced(d.mesh->drawCount, 0, d.instance, d.instances);
                break;
            }
            // A see-through terrain: every chunk at full detail.
            for (const TerrainLod::Chunk& c : d.mesh->lod->chunks)
                drawInstanced(GLsizei(c.levels[0].count), c.levels[0].first, d.instance, d.instances);
            break;
        case Kind::Chunk: {
            glBindVertexArray(d.mesh->vao);
            const TerrainLod::Level& l = d.mesh->lod->chunks[d.first].levels[d.count];
            // The surface and the skirts it needs, in as few calls as they run together.
            uint32_t from = l.first, to = l.first + l.count;
            for (int e = 0; e < TerrainLod::kEdges; ++e) {
                if (!(d.skirts & (1 << e)) || !l.skirtCount[e]) continue;
                if (l.skirtFirst[e] != to) {
                    drawInstanced(GLsizei(to - from), from, d.instance, 1);
                    from = l.skirtFirst[e];
                }
                to = l.skirtFirst[e] + l.skirtCount[e];
            }
            drawInstanced(GLsizei(to - from), from, d.instance, 1);
            break;
        }
        case Kind::Batch:
            glBindVertexArray(gpuBatches_[d.first].vao);
            drawInstanced(gpuBatches_[d.first].count, 0, d.instance, 1);
            break;
    }
}

void GlRenderer::drawSky(const Lighting& l, const CameraView& cam, float aspect) {
    float tanY = std::tan(cam.fovY * 0.5f * 3.14159265f / 180.0f);
    Vec3 f = cam.rotation * Vec3::forward();
    Vec3 r = cam.rotation * Vec3::right() * (tanY * aspect);
    Vec3 u = cam.rotation * Vec3::up() * tanY;
    glUseProgram(skyProgram_);
    uniform(su_.forward, f);
    uniform(su_.rightTan, r);
    uniform(su_.upTan, u);
    uniform(su_.skyTop, l.skyTop);
    uniform(su_.skyHorizon, l.skyHorizon);
    uniform(su_.fog, l.fog);
    uniform(su_.toSun, -normalize(l.sunDirection));
    uniform(su_.sun, l.sun);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
}

void GlRenderer::drawLines(const RenderFrame& frame, const Mat4& viewProj) {
    lineVerts_.clear();
    for (const DebugLine& l : frame.debugLines) {
        lineVerts_.push_back({{l.from.x, l.from.y, l.from.z}, {l.color.r, l.color.g, l.color.b, l.color.a}});
        lineVerts_.push_back({{l.to.x, l.to.y, l.to.z}, {l.color.r, l.color.g, l.color.b, l.color.a}});
    }
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    size_t bytes = lineVerts_.size() * sizeof(LineVertex);
    if (bytes > lineCapacity_) {
        lineCapacity_ = std::max(bytes, lineCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(lineCapacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), lineVerts_.data());
    // The line array has no per-instance attributes: these constants stand in for them.
    glVertexAttrib3f(kNormal, 0, 1, 0);
    const float column[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    for (GLuint c = 0; c < 4; ++c) glVertexAttrib4fv(kModel + c, column[c]);
    for (GLuint c = 0; c < 3; ++c) glVertexAttrib3fv(kNormalMat + c, column[c]);
    glVertexAttrib4f(kTint, 1, 1, 1, 1);
    setShading(true, false, true);
    glUniformMatrix4fv(mu_[0].viewProj, 1, GL_FALSE, viewProj.m);
    bool blend = false;
    for (const DebugLine& l : frame.debugLines) blend = blend || l.color.a < 1;
    if (blend) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    glBindVertexArray(lineVao_);
    glDrawArrays(GL_LINES, 0, GLsizei(lineVerts_.size()));
    if (blend) glDisable(GL_BLEND);
}

}  // namespace

std::unique_ptr<Renderer> createGlRenderer() {
#ifdef __GLIBC__
    // Mesa's software rasteriser frees its per-frame bins at the top of the heap; glibc
    // then hands the pages back and faults them in again next frame, which cost about
    // half of a busy frame on llvmpipe. Keep freed memory instead.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
    auto r = std::make_unique<GlRenderer>();
    if (!r->init()) return nullptr;
    return r;
}

std::vector<uint8_t> readPixelsRgb(int widthPx, int heightPx) {
    if (widthPx <= 0 || heightPx <= 0) return {};
    std::vector<uint8_t> pixels(size_t(widthPx) * size_t(heightPx) * 3);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, widthPx, heightPx, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL's first row is the bottom one.
    size_t stride = size_t(widthPx) * 3;
    std::vector<uint8_t> row(stride);
    for (int top = 0, bottom = heightPx - 1; top < bottom; ++top, --bottom) {
        uint8_t* a = pixels.data() + size_t(top) * stride;
        uint8_t* b = pixels.data() + size_t(bottom) * stride;
        std::memcpy(row.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, row.data(), stride);
    }
    return pixels;
}

bool writeScreenshotPng(const std::string& path, int widthPx, int heightPx) {
    std::vector<uint8_t> pixels = readPixelsRgb(widthPx, heightPx);
    if (pixels.empty()) {
        logLine("screenshot: nothing to capture in an empty window");
        return false;
    }
    if (!stbi_write_png(path.c_str(), widthPx, heightPx, 3, pixels.data(), widthPx * 3)) {
        logLine("screenshot: cannot write " + path);
        return false;
    }
    return true;
}

}  // namespace eng
