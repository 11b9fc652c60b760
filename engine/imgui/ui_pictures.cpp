// Built-in pictures, painted with ImGui primitives so the game ships no image files.
// Icons are drawn in a unit square fitted to the box (u, v from the top left); shapes
// such as bars and panels fill the box. The Image colour tints every picture, so white
// shows a picture's own colours. Filled polygons go clockwise on screen (ImGui's
// anti-aliasing wants that).
#include "engine/imgui/ui_pictures.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>

namespace eng::uidraw {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDeg = kPi / 180.f;

// A new picture needs an entry here, a row in the table of pictureOf and a case in drawPicture.
// Without the row its name draws as Solid; without the case it draws nothing, since that switch
// has no default.
enum class Pic {
    Solid, Round, Pill, Circle, Ring, Frame, Panel, Button, Bar, Gradient, Shadow,
    ArrowLeft, ArrowRight, ArrowUp, ArrowDown, Triangle, Gauge, Needle, Coin, Medal, Fuel,
    Lock, Star, Check, Close, Pause, Play, Gear, Plane, Speaker, Music,
    FlagBR, FlagUS, FlagES, FlagFR,
};

Pic pictureOf(std::string_view name) {
    // Built once, on the first call. The keys are views of string literals, which live as long as
    // the program, so a lookup copies no text.
    static const std::unordered_map<std::string_view, Pic> byName = {
        {"", Pic::Solid},          {"round", Pic::Round},       {"pill", Pic::Pill},
        {"circle", Pic::Circle},   {"ring", Pic::Ring},         {"frame", Pic::Frame},
        {"panel", Pic::Panel},     {"button", Pic::Button},     {"bar", Pic::Bar},
        {"gradient", Pic::Gradient}, {"shadow", Pic::Shadow},   {"arrowLeft", Pic::ArrowLeft},
        {"arrowRight", Pic::ArrowRight}, {"arrowUp", Pic::ArrowUp}, {"arrowDown", Pic::ArrowDown},
        {"triangle", Pic::Triangle}, {"gauge", Pic::Gauge},     {"needle", Pic::Needle},
        {"coin", Pic::Coin},       {"medal", Pic::Medal},       {"fuel", Pic::Fuel},
        {"lock", Pic::Lock},       {"star", Pic::Star},         {"check", Pic::Check},
        {"close", Pic::Close},     {"pause", Pic::Pause},       {"play", Pic::Play},
        {"gear", Pic::Gear},       {"plane", Pic::Plane},       {"speaker", Pic::Speaker},
        {"music", Pic::Music},     {"flagBR", Pic::FlagBR},     {"flagUS", Pic::FlagUS},
        {"flagES", Pic::FlagES},   {"flagFR", Pic::FlagFR},
    };
    // An unknown or misspelt name is not an error: it shows as a plain filled rectangle.
    auto it = byName.find(name);
    return it == byName.end() ? Pic::Solid : it->second;
}

// A unit square (or the whole box) mapped to pixels.
struct Frame {
    ImVec2 o;
    float w, h;
    // Nothing is clamped: u or v outside 0..1 lands outside the box, which flag() relies on to
    // centre an arc below the flag.
    ImVec2 at(float u, float v) const { return {o.x + u * w, o.y + v * h}; }
    // The shorter side. Stroke widths and roundings are taken from it, so they stay in proportion
    // however long the box is.
    float m() const { return std::min(w, h); }
};

// Scales u and v separately, so a shape stretches with the box.
Frame fill(ImVec2 min, ImVec2 max) { return {min, max.x - min.x, max.y - min.y}; }
// The largest square that fits, centred. A 200 by 100 box at (0, 0) gives a side of 100 starting
// at (50, 0).
Frame square(ImVec2 min, ImVec2 max) {
    float w = max.x - min.x, h = max.y - min.y, s = std::min(w, h);
    return {{min.x + (w - s) * 0.5f, min.y + (h - s) * 0.5f}, s, s};
}

void ellipse(ImDrawList* dl, ImVec2 c, float rx, float ry, ImU32 col) {
    // More segments for larger radii, within limits: a radius of 50 pixels gets 30, a tiny one
    // still 16, a huge one no more than 64.
    int n = std::clamp(int(std::max(rx, ry) * 0.6f), 16, 64);
    // The angle grows with y pointing down, so the points run clockwise as the fill wants. The
    // loop stops short of a full turn because the fill joins the last point to the first.
    for (int i = 0; i < n; ++i) {
        float a = 2 * kPi * float(i) / float(n);
        dl->PathLineTo({c.x + std::cos(a) * rx, c.y + std::sin(a) * ry});
    }
    dl->PathFillConvex(col);
}

// The radii are those of the middle of the stroke, which reaches t / 2 further out; a caller that
// must stay inside its box has to subtract that first.
void ellipseStroke(ImDrawList* dl, ImVec2 c, float rx, float ry, ImU32 col, float t) {
    int n = std::clamp(int(std::max(rx, ry) * 0.6f), 16, 64);
    for (int i = 0; i < n; ++i) {
        float a = 2 * kPi * float(i) / float(n);
        dl->PathLineTo({c.x + std::cos(a) * rx, c.y + std::sin(a) * ry});
    }
    dl->PathStroke(col, ImDrawFlags_Closed, t);
}

// The points must form a convex shape, listed clockwise. They go into the draw list's one shared
// path, which must be empty on entry; the fill empties it again.
void poly(ImDrawList* dl, const Frame& f, std::initializer_list<ImVec2> uv, ImU32 col) {
    for (const ImVec2& p : uv) dl->PathLineTo(f.at(p.x, p.y));
    dl->PathFillConvex(col);
}

// An arrow pointing right in unit coordinates, turned by `quarter` quarter turns clockwise.
void arrow(ImDrawList* dl, const Frame& f, int quarter, ImU32 col) {
    auto turn = [quarter](ImVec2 p) {
        // A quarter turn about the centre (0.5, 0.5). The tip (0.92, 0.5) goes to (0.5, 0.92),
        // pointing down, then to (0.08, 0.5), left, then to (0.5, 0.08), up. Turning keeps the
        // points clockwise.
        for (int i = 0; i < quarter; ++i) p = {1 - p.y, p.x};
        return p;
    };
    // An arrow is not convex, so it is filled as two convex parts. The shaft runs on to 0.56 while
    // the head starts at 0.48, so no seam opens between them.
    const ImVec2 shaft[4] = {{0.1f, 0.38f}, {0.56f, 0.38f}, {0.56f, 0.62f}, {0.1f, 0.62f}};
    const ImVec2 head[3] = {{0.48f, 0.12f}, {0.92f, 0.5f}, {0.48f, 0.88f}};
    for (const ImVec2& p : shaft) {
        ImVec2 q = turn(p);
        dl->PathLineTo(f.at(q.x, q.y));
    }
    dl->PathFillConvex(col);
    for (const ImVec2& p : head) {
        ImVec2 q = turn(p);
        dl->PathLineTo(f.at(q.x, q.y));
    }
    dl->PathFillConvex(col);
}

// Screen angle (degrees, y down) of a dial direction given counter-clockwise from +x.
float dialAngle(float ccwDegrees) { return -ccwDegrees * kDeg; }

void gauge(ImDrawList* dl, ImVec2 min, ImVec2 max, Color c, float unit) {
    float w = max.x - min.x, h = max.y - min.y;
    // Centre at the bottom middle; the 90-degree scale runs from 135 (empty) to 45 (full).
    ImVec2 ctr{min.x + w * 0.5f, max.y - h * 0.08f};
    // The fan opens from 150 to 30 degrees, so it is r * cos(30) wide on either side of the
    // centre. The first limit keeps that inside the width, the second keeps the top inside the
    // height: a 200 by 100 box gives min(115.5, 90) = 90.
    float r = std::min(w * 0.5f / std::cos(30 * kDeg), h * 0.9f);
    // Backdrop: a dark fan a little wider than the scale.
    dl->PathLineTo(ctr);
    // Negated, the angles run from -150 up to -30 degrees: clockwise on screen, over the top. With
    // the centre as first point this makes a convex slice.
    dl->PathArcTo(ctr, r, dialAngle(150), dialAngle(30), 32);
    dl->PathFillConvex(toU32(times(c, {0.07f, 0.09f, 0.14f, 0.82f})));
    // The fill emptied the path, so the arc is laid again. Without the centre and left open, it
    // outlines only the curved rim.
    dl->PathArcTo(ctr, r, dialAngle(150), dialAngle(30), 32);
    dl->PathStroke(toU32(times(c, {1, 1, 1, 0.55f})), 0, std::max(1.f, 2.f * unit));
    const Color bands[4] = {{0.92f, 0.2f, 0.16f, 1}, {1, 0.6f, 0.1f, 1}, {0.95f, 0.86f, 0.2f, 1}, {0.3f, 0.85f, 0.35f, 1}};
    float t = r * 0.14f;
    for (int i = 0; i < 4; ++i) {
        // Each band takes 22.5 of the 90 degrees and gives up 0.8 at both ends. The first runs
        // from 134.2 to 113.3 and the next starts at 111.7, which leaves a gap of 1.6 degrees.
        float a0 = 135 - 22.5f * float(i) - 0.8f, a1 = 135 - 22.5f * float(i + 1) + 0.8f;
        dl->PathArcTo(ctr, r * 0.8f, dialAngle(a0), dialAngle(a1), 10);
        dl->PathStroke(toU32(times(c, bands[i])), 0, t);
    }
    ImU32 tick = toU32(times(c, {1, 1, 1, 0.9f}));
    // Five ticks for four bands: one at each end of the scale and one at each gap. They stop at
    // 0.68 r, short of the bands, which start at 0.73 r.
    for (int i = 0; i <= 4; ++i) {
        float a = (135 - 22.5f * float(i)) * kDeg;
        // The sine is negated for the same reason as in dialAngle: the dial's angles go up, the
        // screen's y goes down.
        ImVec2 dir{std::cos(a), -std::sin(a)};
        dl->AddLine({ctr.x + dir.x * r * 0.6f, ctr.y + dir.y * r * 0.6f}, {ctr.x + dir.x * r * 0.68f, ctr.y + dir.y * r * 0.68f},
                    tick, std::max(1.f, 2.5f * unit));
    }
    ellipse(dl, ctr, r * 0.09f, r * 0.09f, toU32(times(c, {0.85f, 0.87f, 0.9f, 1})));
}

void flag(ImDrawList* dl, Pic p, ImVec2 min, ImVec2 max, Color c) {
    Frame f = fill(min, max);
    // Every layer goes through the tint, so a tint with half opacity fades the whole flag.
    auto col = [&](Color k) { return toU32(times(c, k)); };
    switch (p) {
        case Pic::FlagBR: {
            dl->AddRectFilled(min, max, col({0, 0.61f, 0.23f, 1}));
            poly(dl, f, {{0.5f, 0.09f}, {0.92f, 0.5f}, {0.5f, 0.91f}, {0.08f, 0.5f}}, col({1, 0.87f, 0, 1}));
            // Taken from the height alone and used for both radii, so the disc stays round when
            // the flag is stretched.
            float r = f.h * 0.23f;
            ellipse(dl, f.at(0.5f, 0.5f), r, r, col({0.0f, 0.15f, 0.46f, 1}));
            // The centre lies below the flag. The radius, 2.2 * 0.23 = 0.506 of the height, brings
            // the top of the arc to about v = 0.54, just under the middle of the disc.
            dl->PathArcTo(f.at(0.42f, 1.05f), r * 2.2f, -kPi * 0.62f, -kPi * 0.3f, 12);
            dl->PathStroke(col({1, 1, 1, 1}), 0, std::max(1.f, f.h * 0.035f));
            break;
        }
        case Pic::FlagUS: {
            for (int i = 0; i < 13; ++i) {
                Color k = i % 2 == 0 ? Color{0.7f, 0.13f, 0.2f, 1} : Color{1, 1, 1, 1};
                dl->AddRectFilled(f.at(0, float(i) / 13), f.at(1, float(i + 1) / 13), col(k));
            }
            // Seven of the thirteen stripes high, so its lower edge falls exactly on the border
            // between two stripes.
            ImVec2 cmax = f.at(0.4f, 7.f / 13);
            dl->AddRectFilled(min, cmax, col({0.24f, 0.23f, 0.43f, 1}));
            // The floor of 0.6 pixels keeps the dots from vanishing on a small flag.
            float cw = cmax.x - min.x, ch = cmax.y - min.y, r = std::max(0.6f, ch * 0.045f);
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 5; ++x)
                    dl->AddCircleFilled({min.x + cw * (0.12f + 0.19f * float(x)), min.y + ch * (0.14f + 0.24f * float(y))}, r,
                                        col({1, 1, 1, 1}), 8);
            break;
        }
        case Pic::FlagES:
            dl->AddRectFilled(min, max, col({0.78f, 0.05f, 0.13f, 1}));
            dl->AddRectFilled(f.at(0, 0.25f), f.at(1, 0.75f), col({1, 0.77f, 0, 1}));
            break;
        case Pic::FlagFR:
            dl->AddRectFilled(min, f.at(1.f / 3, 1), col({0, 0.14f, 0.58f, 1}));
            dl->AddRectFilled(f.at(1.f / 3, 0), f.at(2.f / 3, 1), col({1, 1, 1, 1}));
            dl->AddRectFilled(f.at(2.f / 3, 0), max, col({0.94f, 0.25f, 0.21f, 1}));
            break;
        default: break;
    }
    // Drawn last, over the colours, so that a white or pale side still has a visible edge on a
    // light background.
    dl->AddRect(min, max, col({0, 0, 0, 0.3f}), 0, 0, 1.f);
}

}  // namespace

ImU32 toU32(Color c) {
    // The clamp matters beyond the colour itself: a value above 255 or below 0 would spill into
    // the neighbouring channels when packed. Adding 0.5 rounds to nearest, so 0.5 becomes 128.
    auto b = [](float v) { return int(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a));
}
// Moves each channel the share t of its way to white and leaves the opacity alone: 0.2 lightened
// by 0.5 gives 0.6.
Color lighten(Color c, float t) { return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a}; }
Color darken(Color c, float t) { return {c.r * (1 - t), c.g * (1 - t), c.b * (1 - t), c.a}; }
// Opacities multiply too, so a tint fades whatever it colours.
Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

void gradientBox(ImDrawList* dl, ImVec2 min, ImVec2 max, float rounding, Color top, Color bottom) {
    // Also keeps the height away from zero, by which the colour loop divides.
    if (max.x - min.x < 0.5f || max.y - min.y < 0.5f) return;
    // Vertices from here on belong to the rectangle about to be added; earlier ones in the shared
    // buffer must keep their colours.
    int v0 = dl->VtxBuffer.Size;
    // Painted white so that each vertex's opacity holds nothing but its coverage: full inside,
    // zero on the outer rim of the anti-aliasing.
    dl->AddRectFilled(min, max, IM_COL32_WHITE, rounding);
    // Colour and opacity both run from top to bottom; the anti-aliased rim keeps its fade.
    float span = max.y - min.y;
    for (int i = v0; i < dl->VtxBuffer.Size; ++i) {
        ImDrawVert& v = dl->VtxBuffer[i];
        // Clamped because the anti-aliased rim lies slightly outside the box.
        float t = std::clamp((v.pos.y - min.y) / span, 0.f, 1.f);
        // The blend is linear in y, so the few vertices of the outline are enough. With opacity 1
        // above and 0.5 below, a vertex halfway down gets 0.75, while a rim vertex of coverage 0
        // stays at 0.
        Color k{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t,
                (top.a + (bottom.a - top.a) * t) * float((v.col >> IM_COL32_A_SHIFT) & 0xFF) / 255.f};
        v.col = toU32(k);
    }
}

void softShadow(ImDrawList* dl, ImVec2 min, ImVec2 max, float rounding, Color color, float spread) {
    // A core and rings fading outwards: only the ring areas are painted more than once,
    // which keeps software rasterisers fast.
    Color core = color;
    core.a *= 0.5f;
    dl->AddRectFilled(min, max, toU32(core), rounding);
    constexpr int kRings = 3;
    float t = spread / kRings;
    // Rings thinner than half a pixel are left out; the core alone remains.
    if (t < 0.5f) return;
    for (int i = 0; i < kRings; ++i) {
        // The middle of ring i, whose stroke is t wide, so the rings lie edge to edge. A spread of
        // 15 gives middles at 2.5, 7.5 and 12.5, covering 0 to 15.
        float g = t * (float(i) + 0.5f);
        Color k = color;
        // The core has 0.5 of the opacity and the rings 0.375, 0.25 and 0.125, equal steps down to
        // nothing. The rounding grows with g to keep the corners concentric.
        k.a *= 0.5f * float(kRings - i) / float(kRings + 1);
        dl->AddRect({min.x - g, min.y - g}, {max.x + g, max.y + g}, toU32(k), rounding + g, 0, t);
    }
}

void drawPicture(ImDrawList* dl, std::string_view picture, ImVec2 min, ImVec2 max, Color c, float unit) {
    float w = max.x - min.x, h = max.y - min.y;
    if (w < 0.25f || h < 0.25f || c.a <= 0) return;
    float m = std::min(w, h);
    // For pictures of one flat colour. Those with shades derive them from c, before it is packed.
    // Sizes taken from m follow the box, those taken from unit do not.
    ImU32 col = toU32(c);
    Pic p = pictureOf(picture);
    switch (p) {
        case Pic::Solid: dl->AddRectFilled(min, max, col); break;
        case Pic::Round: dl->AddRectFilled(min, max, col, m * 0.22f); break;
        case Pic::Pill: dl->AddRectFilled(min, max, col, m * 0.5f); break;
        case Pic::Circle: ellipse(dl, {min.x + w * 0.5f, min.y + h * 0.5f}, w * 0.5f, h * 0.5f, col); break;
        case Pic::Ring: {
            float t = m * 0.12f;
            // Pulled in by half the stroke so its outer edge just touches the box: at 100 pixels
            // the stroke is 12, the radius 44 and the outer edge 50.
            ellipseStroke(dl, {min.x + w * 0.5f, min.y + h * 0.5f}, w * 0.5f - t * 0.5f, h * 0.5f - t * 0.5f, col, t);
            break;
        }
        case Pic::Frame: {
            float t = std::max(1.5f, 3 * unit);
            dl->AddRect({min.x + t * 0.5f, min.y + t * 0.5f}, {max.x - t * 0.5f, max.y - t * 0.5f}, col, m * 0.18f, 0, t);
            break;
        }
        case Pic::Panel: {
            // The cap stops large panels from getting huge corners: with unit 1, a shorter side of
            // 400 would give 48 and gets 26.
            float r = std::min(m * 0.12f, 26 * unit);
            // Painted before the panel, which covers all but the part sticking out below and
            // around. Its opacity follows the tint, so both fade together.
            softShadow(dl, {min.x, min.y + 6 * unit}, {max.x, max.y + 6 * unit}, r, {0, 0, 0, 0.5f * c.a}, 14 * unit);
            gradientBox(dl, min, max, r, lighten(c, 0.1f), darken(c, 0.22f));
            Color edge = lighten(c, 0.45f);
            edge.a = 0.55f * c.a;
            float t = std::max(1.f, 1.5f * unit);
            dl->AddRect({min.x + t * 0.5f, min.y + t * 0.5f}, {max.x - t * 0.5f, max.y - t * 0.5f}, toU32(edge), r, 0, t);
            break;
        }
        case Pic::Button: {
            float r = m * 0.28f, lip = std::max(2.f, 5 * unit);
            softShadow(dl, {min.x, min.y + lip}, {max.x, max.y + lip}, r, {0, 0, 0, 0.45f * c.a}, 6 * unit);
            // The slab starts one lip lower than the body and ends one lip lower, so a dark strip
            // shows beneath. In a box 50 high with a lip of 5, the body covers 0 to 45 and the
            // strip 45 to 50.
            dl->AddRectFilled({min.x, min.y + lip}, {max.x, max.y}, toU32(darken(c, 0.42f)), r);
            ImVec2 bodyMax{max.x, max.y - lip};
            gradientBox(dl, min, bodyMax, r, lighten(c, 0.28f), c);
            // A gloss over the upper half of the body, inset at the sides to stay clear of the
            // rounded corners.
            gradientBox(dl, {min.x + r * 0.3f, min.y + 2 * unit}, {max.x - r * 0.3f, min.y + (bodyMax.y - min.y) * 0.5f},
                        r * 0.8f, {1, 1, 1, 0.3f * c.a}, {1, 1, 1, 0.04f * c.a});
            Color edge = darken(c, 0.35f);
            dl->AddRect(min, bodyMax, toU32(edge), r, 0, std::max(1.f, 1.5f * unit));
            break;
        }
        case Pic::Bar: {
            float r = h * 0.5f;
            gradientBox(dl, min, max, r, lighten(c, 0.32f), darken(c, 0.12f));
            Color shine{1, 1, 1, 0.28f * c.a};
            // The shine is inset by a quarter of the height at each end, so a bar no wider than it
            // is high goes without.
            if (w > h) dl->AddRectFilled({min.x + r * 0.5f, min.y + h * 0.14f}, {max.x - r * 0.5f, min.y + h * 0.4f}, toU32(shine), h * 0.2f);
            break;
        }
        case Pic::Gradient: {
            Color bottom = darken(c, 0.45f);
            // The corners go round from the top left, so the first two colours are the top edge
            // and the last two the bottom.
            dl->AddRectFilledMultiColor(min, max, col, col, toU32(bottom), toU32(bottom));
            break;
        }
        // The rings spread outside the box, so this picture paints beyond min and max.
        case Pic::Shadow: softShadow(dl, min, max, m * 0.2f, c, m * 0.15f); break;
        case Pic::ArrowRight: arrow(dl, fill(min, max), 0, col); break;
        case Pic::ArrowDown: arrow(dl, fill(min, max), 1, col); break;
        case Pic::ArrowLeft: arrow(dl, fill(min, max), 2, col); break;
        case Pic::ArrowUp: arrow(dl, fill(min, max), 3, col); break;
        case Pic::Triangle: poly(dl, fill(min, max), {{0.5f, 0.06f}, {0.96f, 0.94f}, {0.04f, 0.94f}}, col); break;
        case Pic::Gauge: gauge(dl, min, max, c, unit); break;
        case Pic::Needle: {
            Frame f = fill(min, max);
            poly(dl, f, {{0.5f, 0}, {0.9f, 0.9f}, {0.5f, 1}, {0.1f, 0.9f}}, col);
            // Repaints the left half in a lighter shade, which gives the needle a ridge down its
            // middle.
            poly(dl, f, {{0.5f, 0}, {0.5f, 1}, {0.1f, 0.9f}}, toU32(lighten(c, 0.35f)));
            break;
        }
        case Pic::Coin: {
            Frame f = square(min, max);
            ImVec2 ctr = f.at(0.5f, 0.5f);
            Color gold = times(c, {1, 0.78f, 0.16f, 1});
            ellipse(dl, ctr, f.w * 0.5f, f.h * 0.5f, toU32(darken(gold, 0.3f)));
            // Raised by 0.03 over the darker disc, so the rim shows 0.03 wide at the top and 0.09
            // at the bottom, like the side of a thick coin.
            ellipse(dl, {ctr.x, ctr.y - f.h * 0.03f}, f.w * 0.44f, f.h * 0.44f, toU32(gold));
            ellipseStroke(dl, {ctr.x, ctr.y - f.h * 0.03f}, f.w * 0.31f, f.h * 0.31f, toU32(lighten(gold, 0.45f)), f.m() * 0.05f);
            dl->PathArcTo({ctr.x, ctr.y - f.h * 0.03f}, f.m() * 0.38f, -kPi * 0.9f, -kPi * 0.6f, 8);
            dl->PathStroke(toU32({1, 1, 1, 0.6f * c.a}), 0, f.m() * 0.05f);
            break;
        }
        case Pic::Medal: {
            Frame f = square(min, max);
            poly(dl, f, {{0.2f, 0}, {0.45f, 0}, {0.62f, 0.48f}, {0.38f, 0.48f}}, toU32(times(c, {0.16f, 0.42f, 0.9f, 1})));
            poly(dl, f, {{0.55f, 0}, {0.8f, 0}, {0.62f, 0.48f}, {0.38f, 0.48f}}, toU32(times(c, {0.9f, 0.2f, 0.2f, 1})));
            Color gold = times(c, {1, 0.8f, 0.2f, 1});
            ImVec2 ctr = f.at(0.5f, 0.66f);
            // Painted after the ribbons: the disc reaches up to v = 0.34 and hides their ends at
            // 0.48.
            ellipse(dl, ctr, f.w * 0.32f, f.w * 0.32f, toU32(darken(gold, 0.25f)));
            ellipse(dl, ctr, f.w * 0.25f, f.w * 0.25f, toU32(gold));
            break;
        }
        case Pic::Fuel: {
            Frame f = square(min, max);
            float t = f.m() * 0.07f;
            dl->AddRectFilled(f.at(0.15f, 0.24f), f.at(0.85f, 0.96f), col, f.m() * 0.1f);
            dl->AddRect(f.at(0.3f, 0.06f), f.at(0.58f, 0.24f), col, f.m() * 0.05f, 0, t);
            poly(dl, f, {{0.66f, 0.1f}, {0.8f, 0.02f}, {0.9f, 0.18f}, {0.76f, 0.27f}}, col);
            ImU32 emboss = toU32(darken(c, 0.35f));
            dl->AddLine(f.at(0.28f, 0.38f), f.at(0.72f, 0.84f), emboss, t);
            dl->AddLine(f.at(0.72f, 0.38f), f.at(0.28f, 0.84f), emboss, t);
            break;
        }
        case Pic::Lock: {
            Frame f = square(min, max);
            // Left leg, half circle over the top, right leg, in one stroke. The legs end at v =
            // 0.5, below the body's top edge at 0.46, so the body hides their ends.
            dl->PathLineTo(f.at(0.28f, 0.5f));
            dl->PathArcTo(f.at(0.5f, 0.34f), f.w * 0.22f, kPi, 2 * kPi, 16);
            dl->PathLineTo(f.at(0.72f, 0.5f));
            dl->PathStroke(col, 0, f.m() * 0.1f);
            dl->AddRectFilled(f.at(0.14f, 0.46f), f.at(0.86f, 0.96f), col, f.m() * 0.08f);
            ImU32 hole = toU32(darken(c, 0.6f));
            dl->AddCircleFilled(f.at(0.5f, 0.66f), f.m() * 0.07f, hole, 12);
            dl->AddRectFilled(f.at(0.47f, 0.68f), f.at(0.53f, 0.84f), hole);
            break;
        }
        case Pic::Star: {
            Frame f = square(min, max);
            ImVec2 ctr = f.at(0.5f, 0.54f);
            float ro = f.m() * 0.5f, ri = ro * 0.42f;
            ImVec2 inner[5], outer[5];
            for (int i = 0; i < 5; ++i) {
                // Tips start straight up and lie 72 degrees apart; each notch is 36 degrees after
                // its tip, so inner[i] lies between outer[i] and outer[i + 1].
                float a = (-90 + 72 * float(i)) * kDeg, b = a + 36 * kDeg;
                outer[i] = {ctr.x + std::cos(a) * ro, ctr.y + std::sin(a) * ro};
                inner[i] = {ctr.x + std::cos(b) * ri, ctr.y + std::sin(b) * ri};
            }
            // Pieces without anti-aliasing (no seams between them), then one smooth outline.
            ImDrawListFlags flags = dl->Flags;
            // The flags belong to the whole draw list, so they must be put back after the pieces
            // or later shapes would lose their smooth edges.
            dl->Flags &= ~ImDrawListFlags_AntiAliasedFill;
            dl->AddConvexPolyFilled(inner, 5, col);
            // Each tip stands on the notches before and after it; (i + 4) % 5 is i - 1 wrapped
            // round, so tip 0 uses notches 4 and 0.
            for (int i = 0; i < 5; ++i) dl->AddTriangleFilled(inner[(i + 4) % 5], outer[i], inner[i], col);
            dl->Flags = flags;
            for (int i = 0; i < 5; ++i) {
                dl->PathLineTo(outer[i]);
                dl->PathLineTo(inner[i]);
            }
            dl->PathStroke(col, ImDrawFlags_Closed, 1.f);
            break;
        }
        case Pic::Check: {
            Frame f = square(min, max);
            ImVec2 pts[3] = {f.at(0.14f, 0.54f), f.at(0.4f, 0.8f), f.at(0.88f, 0.22f)};
            dl->AddPolyline(pts, 3, col, 0, f.m() * 0.15f);
            break;
        }
        case Pic::Close: {
            Frame f = square(min, max);
            dl->AddLine(f.at(0.2f, 0.2f), f.at(0.8f, 0.8f), col, f.m() * 0.15f);
            dl->AddLine(f.at(0.8f, 0.2f), f.at(0.2f, 0.8f), col, f.m() * 0.15f);
            break;
        }
        case Pic::Pause: {
            Frame f = square(min, max);
            dl->AddRectFilled(f.at(0.2f, 0.14f), f.at(0.42f, 0.86f), col, f.m() * 0.06f);
            dl->AddRectFilled(f.at(0.58f, 0.14f), f.at(0.8f, 0.86f), col, f.m() * 0.06f);
            break;
        }
        case Pic::Play: poly(dl, square(min, max), {{0.26f, 0.12f}, {0.88f, 0.5f}, {0.26f, 0.88f}}, col); break;
        case Pic::Gear: {
            Frame f = square(min, max);
            // A wheel on a strut, not a cogwheel. The strut runs down to v = 0.6, through the
            // upper part of the ring, so the two join without a gap.
            dl->AddRectFilled(f.at(0.45f, 0.04f), f.at(0.55f, 0.6f), col);
            dl->AddLine(f.at(0.5f, 0.3f), f.at(0.24f, 0.08f), col, f.m() * 0.07f);
            ImVec2 ctr = f.at(0.5f, 0.72f);
            ellipseStroke(dl, ctr, f.w * 0.2f, f.w * 0.2f, col, f.m() * 0.11f);
            ellipse(dl, ctr, f.w * 0.07f, f.w * 0.07f, col);
            break;
        }
        case Pic::Plane: {
            Frame f = square(min, max);
            dl->AddRectFilled(f.at(0.44f, 0.04f), f.at(0.56f, 0.96f), col, f.m() * 0.06f);
            // The wings swept back together are not convex, so each side is its own polygon, as
            // with the tail. The sides mirror each other about u = 0.5; change both alike.
            poly(dl, f, {{0.5f, 0.34f}, {0.96f, 0.55f}, {0.96f, 0.63f}, {0.5f, 0.53f}}, col);
            poly(dl, f, {{0.04f, 0.55f}, {0.5f, 0.34f}, {0.5f, 0.53f}, {0.04f, 0.63f}}, col);
            poly(dl, f, {{0.5f, 0.8f}, {0.72f, 0.9f}, {0.72f, 0.95f}, {0.5f, 0.91f}}, col);
            poly(dl, f, {{0.28f, 0.9f}, {0.5f, 0.8f}, {0.5f, 0.91f}, {0.28f, 0.95f}}, col);
            break;
        }
        case Pic::Speaker: {
            Frame f = square(min, max);
            dl->AddRectFilled(f.at(0.08f, 0.36f), f.at(0.3f, 0.64f), col);
            poly(dl, f, {{0.3f, 0.36f}, {0.54f, 0.12f}, {0.54f, 0.88f}, {0.3f, 0.64f}}, col);
            // Two sound waves about one centre, opening to the right.
            for (float r : {0.18f, 0.32f}) {
                dl->PathArcTo(f.at(0.56f, 0.5f), f.m() * r, -kPi * 0.27f, kPi * 0.27f, 10);
                dl->PathStroke(col, 0, f.m() * 0.07f);
            }
            break;
        }
        case Pic::Music: {
            Frame f = square(min, max);
            float t = f.m() * 0.07f;
            ellipse(dl, f.at(0.3f, 0.8f), f.w * 0.13f, f.w * 0.1f, col);
            ellipse(dl, f.at(0.75f, 0.7f), f.w * 0.13f, f.w * 0.1f, col);
            dl->AddLine(f.at(0.41f, 0.8f), f.at(0.41f, 0.2f), col, t);
            dl->AddLine(f.at(0.86f, 0.7f), f.at(0.86f, 0.1f), col, t);
            // The slanted beam runs from u = 0.38 to 0.89, across the tops of both stems, and
            // covers their ends.
            poly(dl, f, {{0.38f, 0.18f}, {0.89f, 0.06f}, {0.89f, 0.2f}, {0.38f, 0.32f}}, col);
            break;
        }
        case Pic::FlagBR:
        case Pic::FlagUS:
        case Pic::FlagES:
        // Gets the unpacked tint, because each of a flag's own colours is multiplied by it.
        case Pic::FlagFR: flag(dl, p, min, max, c); break;
    }
}

}  // namespace eng::uidraw
