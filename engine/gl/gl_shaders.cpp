// One lit shader for every mesh (sun with a wrapped diffuse term, sky/ground ambient, fog
// by distance; light per vertex, fog per pixel or, where it changes evenly across the
// triangles, per vertex) and a full-screen triangle for the sky, drawn at the far plane
// after the opaque geometry so only the pixels nothing covers are shaded.
#include "engine/gl/gl_shaders.h"

#include <string>

#include "engine/log.h"

namespace eng {

namespace {

// Lit per vertex; with FOG_PER_VERTEX fogged there too (for triangles short enough that the
// fog changes evenly across them), else the fragment shader fogs by each pixel's distance.
const char* const kMeshVertexBody = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec3 aNormalMat0;
layout(location = 8) in vec3 aNormalMat1;
layout(location = 9) in vec3 aNormalMat2;
layout(location = 10) in vec4 aTint;
uniform mat4 uViewProj;
uniform int uUnlit;
uniform vec3 uCamPos;
uniform vec3 uToSun;
uniform vec3 uSun;
uniform vec3 uAmbient;
#ifdef FOG_PER_VERTEX
out vec3 vLit;      // lit and fogged: opaque draws only, so no alpha to carry
uniform vec3 uFog;
uniform vec2 uFog01;   // distance where fog starts, 1 / (end - start)
#else
out vec4 vLit;      // the lit colour and the alpha
out vec3 vFromEye;  // for the fog, which is by distance
#endif
vec4 lit(vec4 albedo) {
    if (uUnlit != 0) return albedo;
    vec3 n = normalize(mat3(aNormalMat0, aNormalMat1, aNormalMat2) * aNormal);
    // Wrapped diffuse: the terminator moves past 90 degrees, so shading stays soft.
    float diffuse = clamp((dot(n, uToSun) + 0.45) / 1.45, 0.0, 1.0);
    // Brighter from the sky above than from the ground below.
    vec3 ambient = uAmbient * (0.9 + 0.15 * n.y);
    // A weak fill from the other side, so faces in shadow still show their shape.
    vec3 toFill = normalize(vec3(-uToSun.x, 0.35, -uToSun.z));
    float fill = 0.22 * max(dot(n, toFill), 0.0);
    return vec4(albedo.rgb * (ambient + uSun * (diffuse * 0.8 + fill)), albedo.a);
}
void main() {
    vec4 w = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPos, 1.0);
    vec3 fromEye = w.xyz - uCamPos;
    gl_Position = uViewProj * w;
    vec4 c = lit(aColor * aTint);
#ifdef FOG_PER_VERTEX
    float f = uUnlit != 0 ? 0.0 : clamp((length(fromEye) - uFog01.x) * uFog01.y, 0.0, 1.0);
    vLit = mix(c.rgb, uFog, f * (2.0 - f));
#else
    vFromEye = fromEye;
    vLit = c;
#endif
}
)";

// Lit per vertex: our meshes are faceted (a face's corners share its normal) or smooth and
// gently curved, so this is what per-pixel light gave, at a fraction of the interpolation a
// software rasteriser does for every pixel block.
const char* const kMeshFragment = R"(#version 330 core
in vec4 vLit;
in vec3 vFromEye;
uniform int uUnlit;
uniform vec3 uFog;
uniform vec2 uFog01;   // distance where fog starts, 1 / (end - start)
out vec4 oColor;
void main() {
    if (uUnlit != 0) { oColor = vLit; return; }
    float f = clamp((length(vFromEye) - uFog01.x) * uFog01.y, 0.0, 1.0);
    oColor = vec4(mix(vLit.rgb, uFog, f * (2.0 - f)), vLit.a);
}
)";

// Lit and fogged already: on a software rasteriser the fewer inputs a pixel interpolates
// (three here against seven) and the less it computes, the cheaper every pixel block.
const char* const kMeshFragmentPlain = R"(#version 330 core
in vec3 vLit;
out vec4 oColor;
void main() { oColor = vec4(vLit, 1.0); }
)";

}  // namespace

const char* const kSkyVertex = R"(#version 330 core
uniform vec3 uForward;
uniform vec3 uRightTan;   // camera right times tan(half horizontal fov)
uniform vec3 uUpTan;
out vec3 vDir;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vDir = uForward + p.x * uRightTan + p.y * uUpTan;
    gl_Position = vec4(p, 1.0, 1.0);   // on the far plane: behind everything drawn
}
)";

const char* const kSkyFragment = R"(#version 330 core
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

namespace {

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

}  // namespace

GLuint linkMeshProgram(bool fogPerVertex) {
    std::string vertex = std::string("#version 330 core\n") + (fogPerVertex ? "#define FOG_PER_VERTEX\n" : "") +
                         kMeshVertexBody;
    return linkProgram(vertex.c_str(), fogPerVertex ? kMeshFragmentPlain : kMeshFragment);
}

GLuint linkProgram(const char* vs, const char* fs) {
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

}  // namespace eng
