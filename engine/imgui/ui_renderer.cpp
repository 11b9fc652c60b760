// The UI drawing layer on Dear ImGui 1.86: one ImGui context of our own, no ImGui input
// (fingers are the engine's), the OpenGL 3 backend for the draw data, and DejaVu Sans
// baked at sizes that follow the window height.
#include "engine/imgui/ui_renderer.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>
#include <sys/resource.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <string>

#include "engine/imgui/ui_pictures.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace eng {

using namespace uidraw;

namespace {

const char* const kFontRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kFontBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Latin with its extensions, and the ẽ of "potẽncia".
const ImWchar kGlyphRanges[] = {0x0020, 0x024F, 0x1EBD, 0x1EBD, 0};

// Sizes baked, in reference pixels: small labels and big titles. Others scale the nearer.
constexpr float kSmallFont = 22, kLargeFont = 46;

struct Placed {
    ImVec2 min, max;    // the unturned box in window pixels
    ImVec2 centre;
    float turn = 0;     // degrees counter-clockwise on screen
    float unit = 1;     // window pixels per reference pixel
};

bool fileExists(const char* path) {
    if (std::FILE* f = std::fopen(path, "rb")) {
        std::fclose(f);
        return true;
    }
    return false;
}

ImVec2 mix(ImVec2 a, ImVec2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

using FontSet = ImFont* [2][2];   // [bold][large]

// Rasterizes the four faces into `atlas` for `unit` window pixels per reference pixel, and
// its RGBA texture data too (what the backend uploads). No ImGui context needed, no log:
// this may run on a worker. False when DejaVu Sans is missing (ImGui's own font instead).
bool bakeAtlas(ImFontAtlas& atlas, FontSet& fonts, float unit) {
    atlas.Clear();
    atlas.Flags |= ImFontAtlasFlags_NoMouseCursors;
    atlas.TexGlyphPadding = 1;
    bool haveRegular = fileExists(kFontRegular), haveBold = fileExists(kFontBold);
    for (int bold = 0; bold < 2; ++bold)
        for (int large = 0; large < 2; ++large) {
            // Capped so a big screen's atlas stays near 2048 x 2048; larger text scales up.
            float px = std::clamp(std::round((large ? kLargeFont : kSmallFont) * unit), 8.f, large ? 72.f : 40.f);
            ImFontConfig cfg;
            cfg.OversampleH = large ? 1 : 2;
            cfg.OversampleV = 1;
            cfg.PixelSnapH = false;
            const char* file = bold && haveBold ? kFontBold : kFontRegular;
            ImFont* f = nullptr;
            if (haveRegular) f = atlas.AddFontFromFileTTF(file, px, &cfg, kGlyphRanges);
            if (!f) {
                cfg.SizePixels = px;
                f = atlas.AddFontDefault(&cfg);
            }
            fonts[bold][large] = f;
        }
    atlas.Build();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    atlas.GetTexDataAsRGBA32(&pixels, &w, &h);
    return haveRegular;
}

// Fonts baked ahead, while the window opens; the next UiRenderer made takes them.
struct EarlyFonts {
    std::unique_ptr<ImFontAtlas> atlas = std::make_unique<ImFontAtlas>();
    FontSet fonts = {};
    bool haveRegular = false;
};

constexpr int kFontsNice = 10;
std::mutex earlyMutex;
std::future<EarlyFonts> earlyFonts;

}  // namespace

void UiRenderer::prepareFonts() {
    std::lock_guard lock(earlyMutex);
    if (earlyFonts.valid()) return;
    earlyFonts = std::async(std::launch::async, [] {
        // Background work: the window and the world come first, and the fonts are not
        // wanted before the first frame's UI (Linux's nice value is per thread).
        setpriority(PRIO_PROCESS, 0, kFontsNice);
        EarlyFonts e;
        e.haveRegular = bakeAtlas(*e.atlas, e.fonts, 1);
        return e;
    });
}

struct UiRenderer::Impl {
    std::unique_ptr<ImFontAtlas> atlas;   // ours, shared with ctx (which must go first)
    ImGuiContext* ctx = nullptr;
    bool backend = false;
    bool textureMade = false;   // the backend makes the font texture on its first frame
    float bakedUnit = 0;   // window pixels per reference pixel the fonts were baked for
    FontSet fonts = {};
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();

    ~Impl() {
        if (!ctx) return;
        ImGui::SetCurrentContext(ctx);
        if (backend) ImGui_ImplOpenGL3_Shutdown();
        ImGui::DestroyContext(ctx);
    }

    void bakeFonts(float unit) {
        if (!bakeAtlas(*atlas, fonts, unit)) reportMissingFont();
        bakedUnit = unit;
    }
    static void reportMissingFont() {
        logLine(std::string("UI: ") + kFontRegular + " is missing (fonts-dejavu-core); labels use ImGui's own font");
    }

    // The baked font nearest above the wanted pixel size (or the largest).
    ImFont* fontFor(bool bold, float px) const {
        ImFont* small = fonts[bold][0];
        return px <= small->FontSize * 1.15f ? small : fonts[bold][1];
    }

    void frame(World& world, int w, int h, const std::function<void()>& overlay);
    void node(ImDrawList* dl, const UiSystem::Node& n, float unit, float screenH);
    void focusRing(ImDrawList* dl, const UiSystem::Node& n, float unit, float screenH);
    void adScreen(ImDrawList* dl, const UiSystem::AdScreen& a, float unit, float screenW, float screenH);
    void label(ImDrawList* dl, const char* s, ImVec2 centre, float px, bool bold, ImU32 colour);
    void text(ImDrawList* dl, const Text& t, const Placed& p);
    void slider(ImDrawList* dl, const Slider& s, const Placed& p);
    void scrollbar(ImDrawList* dl, const Scrollbar& s, const Placed& p);
};

UiRenderer::UiRenderer(void* /*sdlWindow*/, void* /*glContext*/) : impl_(std::make_unique<Impl>()) {
    IMGUI_CHECKVERSION();
    ImGuiContext* previous = ImGui::GetCurrentContext();
    std::future<EarlyFonts> early;
    {
        std::lock_guard lock(earlyMutex);
        early = std::move(earlyFonts);
    }
    EarlyFonts baked;
    if (early.valid()) baked = early.get();
    impl_->atlas = std::move(baked.atlas);
    impl_->ctx = ImGui::CreateContext(impl_->atlas.get());
    ImGui::SetCurrentContext(impl_->ctx);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    ImGui::StyleColorsDark();
    impl_->backend = ImGui_ImplOpenGL3_Init("#version 330 core");
    if (!impl_->backend) logLine("UI: the ImGui OpenGL 3 backend did not start; widgets are not drawn");
    if (baked.fonts[0][0]) {   // baked ahead
        std::memcpy(impl_->fonts, baked.fonts, sizeof baked.fonts);
        impl_->bakedUnit = 1;
        if (!baked.haveRegular) Impl::reportMissingFont();
    } else {
        impl_->bakeFonts(1);
    }
    if (previous) ImGui::SetCurrentContext(previous);
}

UiRenderer::~UiRenderer() = default;

bool UiRenderer::ok() const { return impl_->backend; }

void UiRenderer::draw(World& world, int widthPx, int heightPx) {
    if (!impl_->backend || widthPx <= 0 || heightPx <= 0) return;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(impl_->ctx);
    impl_->frame(world, widthPx, heightPx, overlay);
    if (previous && previous != impl_->ctx) ImGui::SetCurrentContext(previous);
}

void UiRenderer::Impl::frame(World& world, int w, int h, const std::function<void()>& overlay) {
    UiSystem& ui = world.ui();
    if (ui.screenWidth() != w || ui.screenHeight() != h) ui.setScreenSize(w, h);
    float unit = ui.pixelsPerUnit();
    // Re-bake when the window's scale moves far from the baked one (text stays sharp).
    if (std::fabs(unit / bakedUnit - 1) > 0.15f) {
        bakeFonts(unit);
        if (textureMade) {
            ImGui_ImplOpenGL3_DestroyFontsTexture();
            ImGui_ImplOpenGL3_CreateFontsTexture();
        }
    }
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(float(w), float(h));
    io.DisplayFramebufferScale = ImVec2(1, 1);
    auto now = std::chrono::steady_clock::now();
    io.DeltaTime = std::max(1e-4f, std::chrono::duration<float>(now - last).count());
    last = now;

    ImGui_ImplOpenGL3_NewFrame();
    textureMade = true;
    ImGui::NewFrame();
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    const Object* focused = ui.focused();
    const UiSystem::Node* focusedNode = nullptr;
    for (const UiSystem::Node& n : ui.refresh()) {
        node(dl, n, unit, float(h));
        if (n.object == focused) focusedNode = &n;
    }
    if (focusedNode) focusRing(dl, *focusedNode, unit, float(h));
    if (UiSystem::AdScreen a = ui.adScreen(); a.showing()) adScreen(dl, a, unit, float(w), float(h));
    if (overlay) overlay();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void UiRenderer::Impl::label(ImDrawList* dl, const char* s, ImVec2 centre, float px, bool bold, ImU32 colour) {
    ImFont* font = fontFor(bold, px);
    ImVec2 size = font->CalcTextSizeA(px, FLT_MAX, 0, s);
    dl->AddText(font, px, ImVec2(centre.x - size.x * 0.5f, centre.y - size.y * 0.5f), colour, s);
}

// The ads stand-in's own full screen over the game: what plays, its countdown, a close
// control and, once it has played, the control that ends it as watched.
void UiRenderer::Impl::adScreen(ImDrawList* dl, const UiSystem::AdScreen& a, float unit, float screenW,
                                float screenH) {
    auto toPx = [&](Vec2 r) { return ImVec2(r.x * unit, screenH - r.y * unit); };
    auto box = [&](const Rect& r, ImU32 fill) {
        ImVec2 lo = toPx({r.min.x, r.max.y}), hi = toPx({r.max.x, r.min.y});
        dl->AddRectFilled(lo, hi, fill, 12 * unit);
        return ImVec2((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f);
    };
    dl->AddRectFilled(ImVec2(0, 0), ImVec2(screenW, screenH), IM_COL32(12, 18, 40, 250));
    bool video = a.kind == AdKind::RewardedVideo;
    ImVec2 mid(screenW * 0.5f, screenH * 0.5f);
    label(dl, video ? "Vídeo premiado" : "Anúncio", ImVec2(mid.x, mid.y - 120 * unit), 46 * unit, true,
          IM_COL32(255, 214, 90, 255));
    label(dl, "anúncio de teste local", ImVec2(mid.x, mid.y - 60 * unit), 22 * unit, false,
          IM_COL32(200, 205, 220, 255));
    if (!a.finished()) {
        char count[48];
        std::snprintf(count, sizeof count, "%d", int(std::ceil(a.secondsLeft)));
        dl->AddCircleFilled(ImVec2(mid.x, mid.y + 40 * unit), 60 * unit, IM_COL32(40, 60, 120, 255));
        label(dl, count, ImVec2(mid.x, mid.y + 40 * unit), 72 * unit, true, IM_COL32(255, 255, 255, 255));
        if (video)
            label(dl, "Feche agora e não ganha a recompensa", ImVec2(mid.x, mid.y + 140 * unit), 22 * unit,
                  false, IM_COL32(200, 205, 220, 255));
    } else {
        ImVec2 c = box(a.watched, IM_COL32(63, 174, 74, 255));
        label(dl, video ? "Receber recompensa" : "Continuar", c, 32 * unit, true, IM_COL32(255, 255, 255, 255));
    }
    ImVec2 x = box(a.close, IM_COL32(190, 50, 50, 255));
    label(dl, "X", x, 46 * unit, true, IM_COL32(255, 255, 255, 255));
}

void UiRenderer::Impl::node(ImDrawList* dl, const UiSystem::Node& n, float unit, float screenH) {
    const UiLayout& l = n.layout;
    Vec2 scale = l.toScreen.axisScale();
    if (scale.x < 1e-4f || scale.y < 1e-4f) return;
    Vec2 c = l.toScreen.apply(l.rect.center());
    float hw = l.rect.width() * 0.5f * scale.x * unit, hh = l.rect.height() * 0.5f * scale.y * unit;
    Placed p;
    p.centre = {c.x * unit, screenH - c.y * unit};
    p.min = {p.centre.x - hw, p.centre.y - hh};
    p.max = {p.centre.x + hw, p.centre.y + hh};
    p.turn = l.toScreen.rotationDegrees();
    p.unit = unit * std::min(scale.x, scale.y);
    // Mirrored layouts draw unmirrored, turned by their x axis.
    if (l.toScreen.a * l.toScreen.d - l.toScreen.b * l.toScreen.c < 0) p.turn = 0;

    if (n.clipped) {
        ImVec2 cmin{n.clip.min.x * unit, screenH - n.clip.max.y * unit};
        ImVec2 cmax{n.clip.max.x * unit, screenH - n.clip.min.y * unit};
        dl->PushClipRect(cmin, cmax, true);
    }
    int v0 = dl->VtxBuffer.Size;
    if (n.image) {
        Color col = n.image->color;
        if (n.button) col = times(col, n.button->tint());
        drawPicture(dl, n.image->picture, p.min, p.max, col, p.unit);
    }
    if (n.slider) slider(dl, *n.slider, p);
    if (n.scrollbar) scrollbar(dl, *n.scrollbar, p);
    if (n.text) text(dl, *n.text, p);
    if (std::fabs(p.turn) > 0.01f) {
        // Turn what was just drawn about the box centre (counter-clockwise on a y-down screen).
        float a = p.turn * 3.14159265f / 180.f, cs = std::cos(a), sn = std::sin(a);
        for (int i = v0; i < dl->VtxBuffer.Size; ++i) {
            ImVec2& v = dl->VtxBuffer[i].pos;
            float dx = v.x - p.centre.x, dy = v.y - p.centre.y;
            v = {p.centre.x + dx * cs + dy * sn, p.centre.y - dx * sn + dy * cs};
        }
    }
    if (n.clipped) dl->PopClipRect();
}

// The gamepad's focus: a bright ring just outside the control, round for round pictures.
void UiRenderer::Impl::focusRing(ImDrawList* dl, const UiSystem::Node& n, float unit, float screenH) {
    const ImU32 colour = IM_COL32(255, 214, 64, 255);
    const float gap = 7, thickness = 5 * unit;
    auto toScreen = [&](Vec2 p) { return ImVec2(p.x * unit, screenH - p.y * unit); };
    const UiLayout& l = n.layout;
    const std::string& picture = n.image ? n.image->picture : std::string();
    if (picture == "circle" || picture == "ring" || picture == "round") {
        Vec2 scale = l.toScreen.axisScale();
        float r = 0.5f * std::min(l.rect.width() * scale.x, l.rect.height() * scale.y) + gap;
        dl->AddCircle(toScreen(l.toScreen.apply(l.rect.center())), r * unit, colour, 0, thickness);
        return;
    }
    Rect b = l.screenBounds();
    dl->AddRect(toScreen({b.min.x - gap, b.max.y + gap}), toScreen({b.max.x + gap, b.min.y - gap}), colour,
                8 * unit, 0, thickness);
}

void UiRenderer::Impl::text(ImDrawList* dl, const Text& t, const Placed& p) {
    if (t.text.empty() || t.color.a <= 0 || t.fontSize <= 0) return;
    float px = t.fontSize * p.unit;
    if (px < 1) return;
    ImFont* font = fontFor(t.bold, px);
    float scale = px / font->FontSize;
    float boxW = p.max.x - p.min.x;

    // Break into lines: at '\n' and, with wrap, before words that would cross the box.
    struct Line {
        const char* b;
        const char* e;
        float width;
    };
    constexpr int kMaxLines = 48;
    Line lines[kMaxLines];
    int count = 0;
    const char* s = t.text.data();
    const char* end = s + t.text.size();
    while (s <= end && count < kMaxLines) {
        const char* nl = static_cast<const char*>(std::memchr(s, '\n', size_t(end - s)));
        const char* lineEnd = nl ? nl : end;
        const char* b = s;
        do {
            const char* e = lineEnd;
            if (t.wrap && boxW > 0) {
                const char* cut = font->CalcWordWrapPositionA(scale, b, lineEnd, boxW);
                if (cut > b && cut < lineEnd) e = cut;
            }
            const char* trimmed = e;
            while (trimmed > b && (trimmed[-1] == ' ' || trimmed[-1] == '\r')) --trimmed;
            float lw = font->CalcTextSizeA(px, FLT_MAX, 0, b, trimmed).x;
            lines[count++] = {b, trimmed, lw};
            b = e;
            while (b < lineEnd && *b == ' ') ++b;   // a wrapped line starts at its word
        } while (b < lineEnd && count < kMaxLines);
        if (!nl) break;
        s = nl + 1;
    }

    float lineH = px;   // DejaVu's line advance is about its pixel size
    float total = lineH * float(count);
    float y = p.min.y;
    switch (t.verticalAlign()) {
        case TextVAlign::Top: y = p.min.y; break;
        case TextVAlign::Middle: y = (p.min.y + p.max.y - total) * 0.5f; break;
        case TextVAlign::Bottom: y = p.max.y - total; break;
    }
    TextAlign align = t.align();
    ImU32 col = toU32(t.color);
    Color shade{0, 0, 0, 0.55f * t.color.a};
    ImU32 shadowCol = toU32(shade);
    float off = std::max(1.f, 2.f * p.unit);
    for (int i = 0; i < count; ++i, y += lineH) {
        const Line& ln = lines[i];
        float x = p.min.x;
        if (align == TextAlign::Center) x = (p.min.x + p.max.x - ln.width) * 0.5f;
        else if (align == TextAlign::Right) x = p.max.x - ln.width;
        if (ln.b == ln.e) continue;
        if (t.shadow) dl->AddText(font, px, {x + off * 0.6f, y + off}, shadowCol, ln.b, ln.e);
        dl->AddText(font, px, {x, y}, col, ln.b, ln.e);
    }
}

void UiRenderer::Impl::slider(ImDrawList* dl, const Slider& s, const Placed& p) {
    UiDirection d = s.direction();
    bool horizontal = d == UiDirection::LeftToRight || d == UiDirection::RightToLeft;
    float w = p.max.x - p.min.x, h = p.max.y - p.min.y;
    float thick = horizontal ? h : w;
    if (thick <= 0 || w <= 0 || h <= 0) return;
    // With a handle the track is slimmer than the box, leaving room for the knob.
    float track = s.handle ? thick * 0.5f : thick;
    ImVec2 tmin = p.min, tmax = p.max;
    if (horizontal) {
        float cy = (p.min.y + p.max.y) * 0.5f;
        tmin.y = cy - track * 0.5f;
        tmax.y = cy + track * 0.5f;
    } else {
        float cx = (p.min.x + p.max.x) * 0.5f;
        tmin.x = cx - track * 0.5f;
        tmax.x = cx + track * 0.5f;
    }
    float r = track * 0.5f;
    Color bg = s.backgroundColor;
    dl->AddRectFilled({tmin.x, tmin.y + p.unit}, {tmax.x, tmax.y + p.unit}, toU32({1, 1, 1, 0.12f * bg.a}), r);
    dl->AddRectFilled(tmin, tmax, toU32(bg), r);

    float t = s.normalizedValue();
    ImVec2 fmin = tmin, fmax = tmax;
    switch (d) {
        case UiDirection::LeftToRight: fmax.x = tmin.x + (tmax.x - tmin.x) * t; break;
        case UiDirection::RightToLeft: fmin.x = tmax.x - (tmax.x - tmin.x) * t; break;
        case UiDirection::BottomToTop: fmin.y = tmax.y - (tmax.y - tmin.y) * t; break;
        case UiDirection::TopToBottom: fmax.y = tmin.y + (tmax.y - tmin.y) * t; break;
    }
    Color fill = s.fillColor;
    if (!s.interactable && s.handle) fill = darken(fill, 0.3f);
    if (fmax.x - fmin.x > 0.5f && fmax.y - fmin.y > 0.5f) {
        // Keep the rounded ends whole while the fill is shorter than the track is thick.
        float fr = std::min(r, std::min(fmax.x - fmin.x, fmax.y - fmin.y) * 0.5f);
        gradientBox(dl, fmin, fmax, fr, lighten(fill, 0.3f), darken(fill, 0.1f));
        Color shine{1, 1, 1, 0.22f * fill.a};
        if (horizontal && fmax.x - fmin.x > track)
            dl->AddRectFilled({fmin.x + r * 0.6f, fmin.y + track * 0.16f}, {fmax.x - r * 0.6f, fmin.y + track * 0.42f}, toU32(shine),
                              track * 0.13f);
    }
    if (s.handle) {
        ImVec2 at = horizontal ? ImVec2{d == UiDirection::LeftToRight ? fmax.x : fmin.x, (tmin.y + tmax.y) * 0.5f}
                               : ImVec2{(tmin.x + tmax.x) * 0.5f, d == UiDirection::BottomToTop ? fmin.y : fmax.y};
        float kr = thick * 0.5f;
        dl->AddCircleFilled({at.x, at.y + 2 * p.unit}, kr, toU32({0, 0, 0, 0.35f * s.handleColor.a}), 24);
        dl->AddCircleFilled(at, kr, toU32(s.handleColor), 24);
        dl->AddCircleFilled(at, kr * 0.42f, toU32(fill), 20);
        dl->AddCircle(at, kr, toU32(darken(s.handleColor, 0.25f)), 24, std::max(1.f, p.unit));
    }
}

void UiRenderer::Impl::scrollbar(ImDrawList* dl, const Scrollbar& s, const Placed& p) {
    UiDirection d = s.direction();
    bool horizontal = d == UiDirection::LeftToRight || d == UiDirection::RightToLeft;
    float w = p.max.x - p.min.x, h = p.max.y - p.min.y;
    float r = (horizontal ? h : w) * 0.5f;
    dl->AddRectFilled(p.min, p.max, toU32(s.backgroundColor), r);
    float size = std::clamp(s.size(), 0.05f, 1.f);
    float start = s.value() * (1 - size);
    if (d == UiDirection::RightToLeft || d == UiDirection::BottomToTop) start = 1 - size - start;
    ImVec2 hmin, hmax;
    if (horizontal) {
        hmin = mix(p.min, {p.max.x, p.min.y}, start);
        hmax = {hmin.x + w * size, p.max.y};
    } else {
        // Screen y grows downwards: top-to-bottom starts at the top.
        hmin = {p.min.x, p.min.y + h * start};
        hmax = {p.max.x, hmin.y + h * size};
    }
    float inset = std::max(1.f, 2 * p.unit);
    dl->AddRectFilled({hmin.x + inset, hmin.y + inset}, {hmax.x - inset, hmax.y - inset}, toU32(s.handleColor), r - inset);
}

}  // namespace eng
