// The widgets painted by the ImGui layer into a real window (Xvfb in the test run),
// checked by the pixels that come back: placement from the bottom-left reference, turns,
// labels with their accents, slider fills, pressed tints and clipping.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/render_frame.h"
#include "engine/gl/gl_renderer.h"
#include "engine/imgui/ui_renderer.h"
#include "engine/object.h"
#include "engine/sdl/sdl_window.h"
#include "engine/ui.h"
#include "engine/world.h"

using namespace eng;

namespace {

// Three quarters of the reference size: one reference pixel is 0.75 window pixels.
constexpr int kW = 960, kH = 540;
constexpr float kUnit = 0.75f;

struct Rgb {
    int r, g, b;
    int sum() const { return r + g + b; }
};

struct Picture {
    std::vector<uint8_t> px;
    // At a reference point (origin bottom-left).
    Rgb at(Vec2 ref) const { return atPx(int(ref.x * kUnit), int(kH - ref.y * kUnit)); }
    Rgb atPx(int x, int yFromTop) const {
        x = std::clamp(x, 0, kW - 1);
        yFromTop = std::clamp(yFromTop, 0, kH - 1);
        size_t i = (size_t(yFromTop) * kW + size_t(x)) * 3;
        return {px[i], px[i + 1], px[i + 2]};
    }
    // Pixels inside a reference rectangle for which pred holds.
    template <class F> int count(Rect r, F pred) const {
        int n = 0;
        for (int y = int(kH - r.max.y * kUnit); y < int(kH - r.min.y * kUnit); ++y)
            for (int x = int(r.min.x * kUnit); x < int(r.max.x * kUnit); ++x) n += pred(atPx(x, y));
        return n;
    }
};

bool near(Rgb c, int r, int g, int b, int tol = 12) {
    return std::abs(c.r - r) <= tol && std::abs(c.g - g) <= tol && std::abs(c.b - b) <= tol;
}

const Rgb kBackground{31, 41, 61};

class UiDraw : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!std::getenv("DISPLAY")) return;
        WindowOptions o;
        o.width = kW;
        o.height = kH;
        o.vsync = false;
        o.title = "ui draw test";
        window_ = openSdlWindow(o).release();
        if (!window_) return;
        scene_ = createGlRenderer().release();
        ui_ = new UiRenderer(window_->sdlWindow(), window_->glContext());
    }
    static void TearDownTestSuite() {
        delete ui_;
        delete scene_;
        delete window_;
        ui_ = nullptr;
        scene_ = nullptr;
        window_ = nullptr;
    }
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        ASSERT_NE(window_, nullptr);
        ASSERT_NE(scene_, nullptr);
        ASSERT_TRUE(ui_ && ui_->ok());
        debugLog().setEcho(nullptr);
        canvas = &world.createObject("Canvas");
        canvas->add<Canvas>();
    }

    Object& widget(const char* name, Object* parent, Vec2 anchor, Vec2 pos, Vec2 size, Vec2 pivot = {0.5f, 0.5f}) {
        Object& o = world.createObject(name, &(parent ? parent : canvas)->transform());
        auto& r = o.add<RectTransform>();
        r.anchorMin = r.anchorMax = anchor;
        r.anchoredPosition = pos;
        r.sizeDelta = size;
        r.pivot = pivot;
        return o;
    }
    Image& image(const char* name, Vec2 anchor, Vec2 pos, Vec2 size, const char* picture, Color c,
                 Vec2 pivot = {0.5f, 0.5f}) {
        auto& i = widget(name, nullptr, anchor, pos, size, pivot).add<Image>();
        i.picture = picture;
        i.color = c;
        return i;
    }
    Text& label(const char* name, Object* parent, Vec2 anchor, Vec2 pos, Vec2 size, const char* text, float fontSize,
                Color c) {
        auto& t = widget(name, parent, anchor, pos, size).add<Text>();
        t.text = text;
        t.fontSize = fontSize;
        t.color = c;
        return t;
    }

    Picture draw(const char* screenshot = nullptr, int w = kW, int h = kH) {
        RenderFrame f;
        CameraView cam;
        cam.clearSky = false;
        cam.background = {kBackground.r / 255.f, kBackground.g / 255.f, kBackground.b / 255.f, 1};
        f.cameras.push_back(cam);
        scene_->draw(f, kW, kH);
        ui_->draw(world, w, h);
        if (screenshot) {
            EXPECT_TRUE(writeScreenshotPng(std::string(FG_BINARY_DIR) + "/" + screenshot, kW, kH));
        }
        Picture p{readPixelsRgb(kW, kH)};
        window_->swap();
        return p;
    }

    World world{WorldServices{}};
    Object* canvas = nullptr;
    static PlatformWindow* window_;
    static Renderer* scene_;
    static UiRenderer* ui_;
};

PlatformWindow* UiDraw::window_ = nullptr;
Renderer* UiDraw::scene_ = nullptr;
UiRenderer* UiDraw::ui_ = nullptr;

TEST_F(UiDraw, ImagesLandWhereTheLayoutPutsThem) {
    image("BottomLeft", {0, 0}, {20, 20}, {80, 80}, "", Color::red(), {0, 0});
    image("TopRight", {1, 1}, {-20, -20}, {80, 80}, "circle", Color::green(), {1, 1});
    Picture p = draw();
    EXPECT_EQ(world.ui().screenWidth(), kW);   // the drawing keeps the UI's screen in step
    EXPECT_TRUE(near(p.at({60, 60}), 255, 0, 0));
    EXPECT_TRUE(near(p.at({1220, 660}), 0, 255, 0));
    EXPECT_TRUE(near(p.at({1185, 695}), kBackground.r, kBackground.g, kBackground.b)) << "a circle's corner stays empty";
    EXPECT_TRUE(near(p.at({140, 60}), kBackground.r, kBackground.g, kBackground.b));
    EXPECT_TRUE(near(p.at({60, 120}), kBackground.r, kBackground.g, kBackground.b));
}

TEST_F(UiDraw, TurnsAndScalesFollowTheTransform) {
    // A needle from the screen centre, turned a quarter counter-clockwise: it points left.
    Image& needle = image("Needle", {0.5f, 0.5f}, {0, 0}, {20, 200}, "", Color::white(), {0.5f, 0});
    needle.transform().setLocalEulerAngles({0, 0, 90});
    // A bar shortened to a quarter from its left end.
    Image& bar = image("Bar", {0, 0}, {100, 600}, {400, 40}, "", Color{0, 0, 1, 1}, {0, 0.5f});
    bar.transform().setLocalScale({0.25f, 1, 0});
    Picture p = draw();
    EXPECT_TRUE(near(p.at({540, 360}), 255, 255, 255));
    EXPECT_TRUE(near(p.at({640, 460}), kBackground.r, kBackground.g, kBackground.b));
    EXPECT_TRUE(near(p.at({740, 360}), kBackground.r, kBackground.g, kBackground.b));
    EXPECT_TRUE(near(p.at({150, 600}), 0, 0, 255));
    EXPECT_TRUE(near(p.at({260, 600}), kBackground.r, kBackground.g, kBackground.b));
}

TEST_F(UiDraw, LabelsDrawTheirAccentsInTheirColour) {
    // 'ẽ' must be a real glyph: like 'e' below, more ink above (a missing glyph draws '?').
    Rect plain{{300, 300}, {500, 500}}, tilde{{700, 300}, {900, 500}};
    label("Plain", nullptr, {0, 0}, plain.center(), plain.size(), "e", 160, Color::white());
    label("Tilde", nullptr, {0, 0}, tilde.center(), tilde.size(), "ẽ", 160, Color::white());
    Picture p = draw();
    auto ink = [](Rgb c) { return c.sum() > 500; };
    auto half = [](Rect r, bool top) {
        float mid = r.center().y;
        return top ? Rect{{r.min.x, mid}, r.max} : Rect{r.min, {r.max.x, mid}};
    };
    int eLow = p.count(half(plain, false), ink), tLow = p.count(half(tilde, false), ink);
    int eHigh = p.count(half(plain, true), ink), tHigh = p.count(half(tilde, true), ink);
    EXPECT_GT(eLow, 300) << "no text drawn";
    EXPECT_NEAR(tLow, eLow, eLow * 0.25) << "the lower half of ẽ is an e";
    EXPECT_GT(tHigh, eHigh + 150) << "no tilde above the e";
}

// The game bakes its fonts on a worker while the window opens; they must draw exactly as
// fonts baked by the renderer itself, at every size and weight. Laid out for 1280 x 720, the
// scale the fonts are baked for at start (so neither renderer re-bakes), and read back from
// the part of it this window shows.
TEST_F(UiDraw, FontsBakedAheadDrawLikeFontsBakedInPlace) {
    label("Small", nullptr, {0, 0}, {480, 420}, {900, 80}, "Potẽncia ÇÃO ¿¡ 0123", 22, Color::white());
    label("Large", nullptr, {0, 0}, {480, 280}, {900, 160}, "Parabéns! Você", 60, Color{1, 0.8f, 0.2f, 1});
    Text& bold = label("Bold", nullptr, {0, 0}, {480, 120}, {900, 160}, "Próximo Reiniciar", 46, Color::white());
    bold.bold = true;
    auto ink = [](const Picture& p) {
        int n = 0;
        for (size_t i = 0; i + 2 < p.px.size(); i += 3) n += p.px[i] + p.px[i + 1] + p.px[i + 2] > 500;
        return n;
    };
    const Picture inPlace = draw(nullptr, 1280, 720);
    ASSERT_GT(ink(inPlace), 3000) << "no text drawn";

    UiRenderer::prepareFonts();
    UiRenderer early(window_->sdlWindow(), window_->glContext());
    ASSERT_TRUE(early.ok());
    UiRenderer* own = ui_;
    ui_ = &early;
    const Picture ahead = draw(nullptr, 1280, 720);
    ui_ = own;
    EXPECT_TRUE(ahead.px == inPlace.px) << "the fonts baked ahead draw differently";
}

// Every accented letter and sign the four languages write has a glyph of its own: a
// missing one would draw the fallback '?', pixel for pixel.
TEST_F(UiDraw, EveryLetterOfTheFourLanguagesHasItsGlyph) {
    const Rect box{{440, 160}, {840, 560}};
    auto glyph = [&](const char* letter) {
        Text& t = label("Letter", nullptr, {0, 0}, box.center(), box.size(), letter, 200, Color::white());
        Picture p = draw();
        world.destroy(&t.object());
        world.frame(1.0 / 60);
        return p;
    };
    auto ink = [](Rgb c) { return c.sum() > 400; };
    const Picture fallback = glyph("?");
    ASSERT_GT(fallback.count(box, ink), 300) << "no text drawn";
    for (const char* letter : {"ç", "ã", "õ", "é", "ê", "í", "ó", "ú", "ñ", "¡", "¿", "à", "è", "ù", "â", "ô", "œ",
                               "ẽ", "á", "Ç", "É", "Ú"}) {
        SCOPED_TRACE(letter);
        const Picture p = glyph(letter);
        EXPECT_GT(p.count(box, ink), 150) << "no ink";
        EXPECT_TRUE(p.px != fallback.px) << "drawn as the fallback glyph";
    }
}

TEST_F(UiDraw, AlignmentPlacesTheLineInsideTheBox) {
    struct Case {
        const char* align;
        float inkLeftOf, inkRightOf;   // reference x bounds the ink must stay within
    };
    const Case cases[] = {{"left", 200, 560}, {"center", 440, 840}, {"right", 720, 1080}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        Text& t = label("Line", nullptr, {0, 0}, {640, 360}, {880, 100}, "Você perdeu!!!", 48, Color::yellow());
        t.alignment = c.align;
        Picture p = draw();
        auto yellow = [](Rgb k) { return k.r > 150 && k.g > 150 && k.b < 100; };
        int inside = p.count({{c.inkLeftOf, 300}, {c.inkRightOf, 420}}, yellow);
        int all = p.count({{0, 0}, {1280, 720}}, yellow);
        EXPECT_GT(all, 400);
        EXPECT_EQ(inside, all);
        world.destroy(&t.object());
        world.frame(1.0 / 60);
    }
}

TEST_F(UiDraw, SliderFillsUpToItsValue) {
    Object& o = widget("Distance", nullptr, {0.5f, 0.5f}, {0, 0}, {800, 60});
    Slider& s = o.add<Slider>();
    s.handle = false;
    s.fillColor = {0, 0.8f, 0, 1};
    s.backgroundColor = {0.5f, 0, 0, 1};
    s.setValue(0.3f);
    Picture p = draw();
    auto greenish = [](Rgb k) { return k.g > 120 && k.r < 80; };
    auto reddish = [](Rgb k) { return k.r > 100 && k.g < 40; };
    EXPECT_TRUE(greenish(p.at({300, 360})));   // 0.2 along
    EXPECT_TRUE(reddish(p.at({700, 360})));    // 0.7 along
    s.setValue(0.8f);
    p = draw();
    EXPECT_TRUE(greenish(p.at({700, 360})));
}

TEST_F(UiDraw, PressedButtonsDarkenTheirImage) {
    Image& face = image("Button", {0.5f, 0.5f}, {0, 0}, {200, 120}, "", Color::white());
    face.object().add<Button>();
    Rgb normal = draw().at({640, 360});
    ASSERT_TRUE(world.ui().press(face.object()));
    Rgb held = draw().at({640, 360});
    EXPECT_GT(normal.sum(), held.sum() + 90);
    world.ui().release(face.object());
    face.object().get<Button>()->interactable = false;
    Rgb off = draw().at({640, 360});
    EXPECT_LT(off.sum(), normal.sum() - 90);
}

TEST_F(UiDraw, ScrollViewsClipTheirContent) {
    Object& view = widget("View", nullptr, {0, 0}, {0, 0}, {400, 200}, {0, 0});
    view.add<ScrollRect>();
    Object& wide = widget("Wide", &view, {0, 0}, {0, 0}, {1200, 200}, {0, 0});
    wide.add<Image>().color = Color::green();
    Picture p = draw();
    EXPECT_TRUE(near(p.at({200, 100}), 0, 255, 0));
    EXPECT_TRUE(near(p.at({600, 100}), kBackground.r, kBackground.g, kBackground.b));
}

// A window twice as tall re-bakes the fonts; the text doubles and comes back after.
TEST_F(UiDraw, TextFollowsTheWindowSize) {
    // Bottom left of the reference, which stays inside the real window at either size
    // (a bigger display only shows its bottom-left quarter here).
    label("Label", nullptr, {0, 0}, {300, 120}, {560, 160}, "Sem Combustivel!", 40, Color::white());
    auto ink = [](Rgb k) { return k.sum() > 450; };
    Rect all{{0, 0}, {1280, 720}};
    int small = draw().count(all, ink);
    int big = draw(nullptr, 2 * kW, 2 * kH).count(all, ink);
    EXPECT_EQ(world.ui().screenHeight(), 2 * kH);
    int again = draw().count(all, ink);
    EXPECT_GT(small, 300);
    EXPECT_GT(big, 3 * small);
    EXPECT_NEAR(again, small, small * 0.05);
}

// The flight screen as a player sees it, written out for a look (ui_hud.png).
TEST_F(UiDraw, FlightHudScreenshot) {
    // Top bar: distance to the destination.
    Object& dist = widget("Distance", nullptr, {0.5f, 1}, {0, -36}, {560, 26});
    Slider& ds = dist.add<Slider>();
    ds.handle = false;
    ds.interactable = false;
    ds.setValue(0.62f);
    image("Plane", {0.5f, 1}, {-310, -36}, {40, 40}, "plane", Color::white());
    image("Flag", {0.5f, 1}, {312, -36}, {36, 24}, "flagBR", Color::white());
    // Top left: coins and time.
    image("CoinIcon", {0, 1}, {50, -44}, {48, 48}, "coin", Color::white());
    Text& coins = label("Coins", nullptr, {0, 1}, {150, -44}, {140, 48}, "12", 40, Color::white());
    coins.alignment = "left";
    coins.bold = true;
    coins.shadow = true;
    Text& time = label("Time", nullptr, {0, 1}, {150, -96}, {200, 40}, "37.42s", 30, {1, 1, 1, 0.9f});
    time.alignment = "left";
    time.shadow = true;
    // Top right: pause.
    image("Pause", {1, 1}, {-56, -50}, {64, 64}, "button", {0.25f, 0.3f, 0.4f, 1}).object().add<Button>();
    image("PauseIcon", {1, 1}, {-56, -48}, {30, 30}, "pause", Color::white());
    // Fuel gauge with its needle at half a tank, and the fuel bar.
    image("Gauge", {0, 0}, {150, 210}, {220, 130}, "gauge", Color::white());
    Image& needle = image("Needle", {0, 0}, {150, 160}, {14, 100}, "needle", {1, 0.35f, 0.2f, 1}, {0.5f, 0});
    needle.transform().setLocalEulerAngles({0, 0, 45 - 50 / 1.11f});
    image("FuelIcon", {0, 0}, {60, 110}, {36, 36}, "fuel", {1, 0.85f, 0.3f, 1});
    image("FuelTrack", {0, 0}, {90, 110}, {200, 24}, "pill", {0.05f, 0.07f, 0.12f, 0.75f}, {0, 0.5f});
    Image& fuel = image("FuelBar", {0, 0}, {90, 110}, {200, 24}, "bar", Color::green(), {0, 0.5f});
    fuel.transform().setLocalScale({0.45f, 1, 0});
    // Controls: reverse bottom left of centre, throttle and boost on the right.
    auto control = [&](const char* name, Vec2 pos, Color c, const char* icon, const char* caption) {
        Image& i = image(name, {1, 0}, pos, {170, 150}, "button", c);
        i.object().add<Button>();
        Object& ic = widget("Icon", &i.object(), {0.5f, 0.6f}, {0, 0}, {60, 60});
        ic.add<Image>().picture = icon;
        Text& t = label("Caption", &i.object(), {0.5f, 0}, {0, 28}, {170, 40}, caption, 24, Color::white());
        t.bold = true;
        return &i.object();
    };
    Object* throttle = control("Throttle", {-110, 110}, {0.2f, 0.7f, 0.3f, 1}, "arrowUp", "ACELERAR");
    control("Boost", {-300, 110}, {1, 0.55f, 0.1f, 1}, "fuel", "BOOST");
    Image& rev = image("Reverse", {0, 0}, {420, 110}, {170, 150}, "button", {0.85f, 0.2f, 0.2f, 1});
    rev.object().add<Button>();
    label("Caption", &rev.object(), {0.5f, 0}, {0, 28}, {170, 40}, "FREAR", 24, Color::white()).bold = true;
    Object& ricon = widget("Icon", &rev.object(), {0.5f, 0.6f}, {0, 0}, {60, 60});
    ricon.add<Image>().picture = "arrowDown";
    // The result box over everything.
    image("Shade", {0.5f, 0.5f}, {0, 0}, {2000, 1000}, "", {0, 0, 0, 0.35f});
    Image& box = image("Result", {0.5f, 0.5f}, {0, 40}, {620, 300}, "panel", {0.12f, 0.16f, 0.26f, 0.96f});
    Text& msg = label("Message", &box.object(), {0.5f, 0.75f}, {0, 0}, {580, 80}, "Você perdeu!!!", 56, Color::red());
    msg.bold = true;
    msg.shadow = true;
    label("Hint", &box.object(), {0.5f, 0.45f}, {0, 0}, {560, 80}, "Aperte o botão indicado para dar\nmais potẽncia ao motor.", 26,
          Color::white());
    Image& again = image("Again", {0.5f, 0.5f}, {-140, -80}, {230, 76}, "button", {0.2f, 0.6f, 1, 1});
    again.object().add<Button>();
    label("Caption", &again.object(), {0.5f, 0.5f}, {0, 3}, {230, 60}, "Reiniciar", 30, Color::white()).bold = true;
    Image& menu = image("Menu", {0.5f, 0.5f}, {140, -80}, {230, 76}, "button", {0.55f, 0.55f, 0.62f, 1});
    menu.object().add<Button>();
    label("Caption", &menu.object(), {0.5f, 0.5f}, {0, 3}, {230, 60}, "Menu", 30, Color::white()).bold = true;

    world.ui().press(*throttle);   // shown held (it sits under the shade, so the press may not land)
    Picture p = draw("ui_hud.png");
    auto redText = [](Rgb k) { return k.r > 180 && k.g < 80 && k.b < 80; };
    EXPECT_GT(p.count({{350, 380}, {930, 470}}, redText), 500) << "the outcome message";
}

}  // namespace

namespace {

// Every built-in picture puts ink inside its box and nowhere else (ui_pictures.png).
TEST_F(UiDraw, EveryPictureDrawsInsideItsBox) {
    const auto& names = pictureNames();
    const int cols = 7;
    const Vec2 cell{180, 140}, box{110, 80};
    auto boxOf = [&](size_t i) {
        Vec2 c{cell.x * (float(i % cols) + 0.5f) + 10, 720 - cell.y * (float(i / cols) + 0.5f)};
        return Rect{c - box * 0.5f, c + box * 0.5f};
    };
    for (size_t i = 0; i < names.size(); ++i) {
        Rect r = boxOf(i);
        image("Picture", {0, 0}, r.center(), box, std::string(names[i]).c_str(), {0.9f, 0.9f, 0.95f, 1});
    }
    Picture p = draw("ui_pictures.png");
    auto ink = [](Rgb k) { return std::abs(k.r - kBackground.r) + std::abs(k.g - kBackground.g) + std::abs(k.b - kBackground.b) > 40; };
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(std::string(names[i]));
        Rect r = boxOf(i);
        int inside = p.count(r, ink);
        EXPECT_GT(inside, int(box.x * box.y * kUnit * kUnit * 0.04f));
        // Shadows may spill a little; nothing reaches the neighbouring cells.
        Rect around{r.min - Vec2{30, 25}, r.max + Vec2{30, 25}};
        EXPECT_EQ(p.count(around, ink), p.count(Rect{r.min - Vec2{22, 18}, r.max + Vec2{22, 18}}, ink));
    }
}

}  // namespace
