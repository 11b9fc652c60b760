// One lit shader for every mesh (sun with a wrapped diffuse term, sky/ground ambient, fog
// by distance), a full-screen triangle for the sky, and lines for the debug overlay.
// Meshes are uploaded on first sight and kept by address; buildMesh's release hook tells
// us when one dies. The draw path reuses its vectors, so a steady frame allocates nothing.
#include "engine/gl/gl_renderer.h"

#include <GL/glcorearb.h>
#include <malloc.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/core/mesh_release.h"
#include "engine/log.h"

namespace eng {

namespace {

const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormalMat;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMat * aNormal;
    vColor = aColor;
    gl_Position = uViewProj * w;
}
)";

const char* kMeshFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
uniform vec4 uColor;
uniform int uUnlit;
uniform vec3 uCamPos;
uniform vec3 uToSun;
uniform vec3 uSun;
uniform vec3 uAmbient;
uniform vec3 uFog;
uniform vec2 uFog01;   // distance where fog starts, 1 / (end - start)
out vec4 oColor;
void main() {
    vec4 albedo = vColor * uColor;
    if (uUnlit != 0) { oColor = albedo; return; }
    vec3 n = normalize(vNormal);
    // Wrapped diffuse: the terminator moves past 90 degrees, so shading stays soft.
    float diffuse = clamp((dot(n, uToSun) + 0.45) / 1.45, 0.0, 1.0);
    // Brighter from the sky above than from the ground below.
    vec3 ambient = uAmbient * (0.9 + 0.15 * n.y);
    // A weak fill from the other side, so faces in shadow still show their shape.
    vec3 toFill = normalize(vec3(-uToSun.x, 0.35, -uToSun.z));
    float fill = 0.22 * max(dot(n, toFill), 0.0);
    vec3 lit = albedo.rgb * (ambient + uSun * (diffuse * 0.8 + fill));
    float f = clamp((distance(vWorld, uCamPos) - uFog01.x) * uFog01.y, 0.0, 1.0);
    lit = mix(lit, uFog, f * (2.0 - f));
    oColor = vec4(lit, albedo.a);
}
)";

const char* kSkyVertex = R"(#version 330 core
uniform vec3 uForward;
uniform vec3 uRightTan;   // camera right times tan(half horizontal fov)
uniform vec3 uUpTan;
out vec3 vDir;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vDir = uForward + p.x * uRightTan + p.y * uUpTan;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* kSkyFragment = R"(#version 330 core
in vec3 vDir;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uFog;
uniform vec3 uToSun;
uniform vec3 uSun;
out vec4 oColor;
void main() {
    vec3 d = normalize(vDir);
    float e = d.y;
    vec3 c = mix(uSkyHorizon, uSkyTop, pow(clamp(e, 0.0, 1.0), 0.6));
    // At the horizon the sky is the fog colour, so distant ground melts into it.
    c = mix(uFog, c, smoothstep(-0.02, 0.16, e));
    float s = max(dot(d, uToSun), 0.0);
    c += uSun * (0.5 * pow(s, 600.0) + 0.12 * pow(s, 16.0));
    oColor = vec4(c, 1.0);
}
)";

struct Vertex {
    float pos[3];
    float normal[3];
    uint8_t color[4];
};

struct LineVertex {
    float pos[3];
    float color[4];
};

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    size_t vertexCount = 0;   // with indexCount, catches a mesh reborn at the same address
};

struct MeshUniforms {
    GLint viewProj, model, normalMat, color, unlit, camPos, toSun, sun, ambient, fog, fog01;
};

struct SkyUniforms {
    GLint forward, rightTan, upTan, skyTop, skyHorizon, fog, toSun, sun;
};

GLuint compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        logLine(std::string("renderer: shader does not compile: ") + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint link(const char* vs, const char* fs) {
    GLuint v = compile(GL_VERTEX_SHADER, vs), f = compile(GL_FRAGMENT_SHADER, fs);
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        logLine(std::string("renderer: shader program does not link: ") + log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

uint8_t toByte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

void uniform(GLint loc, Vec3 v) { glUniform3f(loc, v.x, v.y, v.z); }
void uniform(GLint loc, Color c) { glUniform3f(loc, c.r, c.g, c.b); }

// Cofactors of the upper 3x3, signed so normals stay outward under mirroring: the
// inverse transpose up to a positive scale (the shader normalises).
void normalMatrix(const Mat4& w, float out[9]) {
    const float* m = w.m;
    float a[3][3] = {{m[0], m[4], m[8]}, {m[1], m[5], m[9]}, {m[2], m[6], m[10]}};   // [row][col]
    float c[3][3];
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) {
            int r1 = (r + 1) % 3, r2 = (r + 2) % 3, k1 = (k + 1) % 3, k2 = (k + 2) % 3;
            c[r][k] = a[r1][k1] * a[r2][k2] - a[r1][k2] * a[r2][k1];
        }
    float det = a[0][0] * c[0][0] + a[0][1] * c[0][1] + a[0][2] * c[0][2];
    float s = det < 0 ? -1.0f : 1.0f;
    for (int k = 0; k < 3; ++k)   // column-major
        for (int r = 0; r < 3; ++r) out[k * 3 + r] = c[r][k] * s;
}

bool mirrors(const Mat4& w) {
    const float* m = w.m;
    Vec3 x{m[0], m[1], m[2]}, y{m[4], m[5], m[6]}, z{m[8], m[9], m[10]};
    return dot(cross(x, y), z) < 0;
}

class GlRenderer final : public Renderer {
public:
    bool init();
    ~GlRenderer() override;
    void draw(const RenderFrame& frame, int widthPx, int heightPx) override;

private:
    struct Pending {
        float key;
        uint32_t item;
    };

    static void onMeshReleased(const MeshData* mesh, void* self);
    void evictDeadMeshes();
    const GpuMesh* gpuMesh(const MeshData& m);
    void drawCamera(const RenderFrame& frame, const CameraView& cam, int widthPx, int heightPx);
    void drawBorder(const CameraView& cam, int widthPx, int heightPx);
    void drawSky(const Lighting& l, const CameraView& cam, float aspect);
    void drawItem(const DrawItem& item);
    void drawLines(const RenderFrame& frame, const Mat4& viewProj);

    GLuint meshProgram_ = 0, skyProgram_ = 0, skyVao_ = 0, lineVao_ = 0, lineVbo_ = 0;
    size_t lineCapacity_ = 0;
    MeshUniforms mu_{};
    SkyUniforms su_{};
    std::unordered_map<const MeshData*, GpuMesh> meshes_;
    std::mutex deadMutex_;
    std::vector<const MeshData*> dead_, deadSwap_;
    std::vector<Pending> opaque_, transparent_;
    std::vector<uint32_t> cameraOrder_;
    std::vector<LineVertex> lineVerts_;
    std::vector<Vertex> upload_;
    int unlitState_ = -1;
    bool mirroredState_ = false;
    bool reportedGlError_ = false;
};

bool GlRenderer::init() {
    meshProgram_ = link(kMeshVertex, kMeshFragment);
    skyProgram_ = link(kSkyVertex, kSkyFragment);
    if (!meshProgram_ || !skyProgram_) return false;
    auto mloc = [&](const char* n) { return glGetUniformLocation(meshProgram_, n); };
    mu_ = {mloc("uViewProj"), mloc("uModel"), mloc("uNormalMat"), mloc("uColor"), mloc("uUnlit"),
           mloc("uCamPos"),   mloc("uToSun"), mloc("uSun"),       mloc("uAmbient"), mloc("uFog"),
           mloc("uFog01")};
    auto sloc = [&](const char* n) { return glGetUniformLocation(skyProgram_, n); };
    su_ = {sloc("uForward"), sloc("uRightTan"), sloc("uUpTan"), sloc("uSkyTop"),
           sloc("uSkyHorizon"), sloc("uFog"), sloc("uToSun"), sloc("uSun")};

    glGenVertexArrays(1, &skyVao_);
    glGenVertexArrays(1, &lineVao_);
    glGenBuffers(1, &lineVbo_);
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), nullptr);
    glDisableVertexAttribArray(1);
    glVertexAttrib3f(1, 0, 1, 0);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                          reinterpret_cast<void*>(offsetof(LineVertex, color)));
    glBindVertexArray(0);

    dead_.reserve(64);
    deadSwap_.reserve(64);
    opaque_.reserve(1024);
    transparent_.reserve(256);
    cameraOrder_.reserve(8);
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
    glDeleteBuffers(1, &lineVbo_);
    glDeleteVertexArrays(1, &lineVao_);
    glDeleteVertexArrays(1, &skyVao_);
    glDeleteProgram(meshProgram_);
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

const GpuMesh* GlRenderer::gpuMesh(const MeshData& m) {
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
    upload_.resize(m.positions.size());
    for (size_t i = 0; i < m.positions.size(); ++i) {
        Vertex& v = upload_[i];
        Vec3 p = m.positions[i];
        Vec3 n = i < m.normals.size() ? m.normals[i] : Vec3::up();
        Color c = i < m.colors.size() ? m.colors[i] : Color::white();
        v = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}};
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(upload_.size() * sizeof(Vertex)), upload_.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.indices.size() * sizeof(uint32_t)),
                 m.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);
    g.indexCount = GLsizei(m.indices.size());
    g.vertexCount = m.positions.size();
    return &g;
}

void GlRenderer::draw(const RenderFrame& frame, int widthPx, int heightPx) {
    evictDeadMeshes();
    // Every mesh of the frame reaches the GPU before any is culled, and the draw lists hold
    // every item: a view turning onto what it has never drawn neither uploads nor allocates.
    for (const DrawItem& item : frame.items)
        if (item.mesh && !item.mesh->indices.empty()) gpuMesh(*item.mesh);
    opaque_.reserve(frame.items.size());
    transparent_.reserve(frame.items.size());
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, widthPx, heightPx);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (widthPx <= 0 || heightPx <= 0) return;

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

void GlRenderer::drawCamera(const RenderFrame& frame, const CameraView& cam, int widthPx, int heightPx) {
    PixelRect r = viewportPixels(cam, widthPx, heightPx);
    int x = r.x, y = r.y, w = r.w, h = r.h;
    if (w <= 0 || h <= 0) return;
    float aspect = float(w) / float(h);

    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    if (cam.clearSky) {
        glClear(GL_DEPTH_BUFFER_BIT);
        drawSky(frame.lighting, cam, aspect);
    } else if (cam.background.a > 0) {
        glClearColor(cam.background.r, cam.background.g, cam.background.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
    }

    Mat4 viewProj = Mat4::perspective(cam.fovY, aspect, cam.zNear, cam.zFar) *
                    Mat4::lookAtView(cam.position, cam.rotation);
    Frustum frustum = Frustum::fromViewProjection(viewProj);

    const Lighting& l = frame.lighting;
    glUseProgram(meshProgram_);
    glUniformMatrix4fv(mu_.viewProj, 1, GL_FALSE, viewProj.m);
    uniform(mu_.camPos, cam.position);
    uniform(mu_.toSun, -normalize(l.sunDirection));
    uniform(mu_.sun, l.sun);
    uniform(mu_.ambient, l.ambient);
    uniform(mu_.fog, l.fog);
    float fogSpan = l.fogEnd - l.fogStart;
    glUniform2f(mu_.fog01, l.fogStart, fogSpan > 0 ? 1.0f / fogSpan : 0.0f);
    unlitState_ = -1;
    mirroredState_ = false;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);

    // Opaque near to far, so hidden fragments fail the depth test before they are shaded
    // (the fill rate is what a software rasteriser runs short of).
    opaque_.clear();
    transparent_.clear();
    for (uint32_t i = 0; i < frame.items.size(); ++i) {
        const DrawItem& item = frame.items[i];
        if (!item.mesh || item.mesh->indices.empty()) continue;
        Bounds wb = item.mesh->bounds.transformed(item.world);
        if (!frustum.intersects(wb)) continue;
        Vec3 d = wb.center() - cam.position;
        (item.color.a < 1 ? transparent_ : opaque_).push_back({dot(d, d), i});
    }
    std::sort(opaque_.begin(), opaque_.end(),
              [](const Pending& a, const Pending& b) { return a.key < b.key; });
    for (const Pending& p : opaque_) drawItem(frame.items[p.item]);

    if (frame.showDebug && !frame.debugLines.empty()) drawLines(frame, viewProj);

    if (!transparent_.empty()) {
        std::sort(transparent_.begin(), transparent_.end(),
                  [](const Pending& a, const Pending& b) { return a.key > b.key; });
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glUseProgram(meshProgram_);
        for (const Pending& p : transparent_) drawItem(frame.items[p.item]);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    if (mirroredState_) glFrontFace(GL_CCW);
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
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
}

void GlRenderer::drawItem(const DrawItem& item) {
    const GpuMesh* g = gpuMesh(*item.mesh);
    float nm[9];
    normalMatrix(item.world, nm);
    glUniformMatrix4fv(mu_.model, 1, GL_FALSE, item.world.m);
    glUniformMatrix3fv(mu_.normalMat, 1, GL_FALSE, nm);
    glUniform4f(mu_.color, item.color.r, item.color.g, item.color.b, item.color.a);
    int unlit = item.unlit ? 1 : 0;
    if (unlit != unlitState_) {
        glUniform1i(mu_.unlit, unlit);
        unlitState_ = unlit;
    }
    // A mirroring pose turns the winding over on screen.
    bool mirrored = mirrors(item.world);
    if (mirrored != mirroredState_) {
        glFrontFace(mirrored ? GL_CW : GL_CCW);
        mirroredState_ = mirrored;
    }
    glBindVertexArray(g->vao);
    glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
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
    Mat4 identity;
    const float nm[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    glUniformMatrix4fv(mu_.viewProj, 1, GL_FALSE, viewProj.m);
    glUniformMatrix4fv(mu_.model, 1, GL_FALSE, identity.m);
    glUniformMatrix3fv(mu_.normalMat, 1, GL_FALSE, nm);
    glUniform4f(mu_.color, 1, 1, 1, 1);
    glUniform1i(mu_.unlit, 1);
    unlitState_ = 1;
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
