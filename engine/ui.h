// UI widgets as scene objects (images, labels, sliders, scroll bars, rectangle
// transforms, buttons) and the UiSystem that hit-tests every finger against them.
//
// Layout works in reference pixels of a 1280 x 720 screen, origin at the bottom left like
// touches. The reference height is always 720; the reference width follows the window's
// aspect (720 x width / height), so anchored widgets keep to the screen's edges and
// circles stay round. A widget's Transform supplies its local scale (x, y) and its turn
// about z; its local position is not used (the RectTransform places it).
//
// Drawing is the renderer's job (engine/imgui); this header is the model both the
// headless runtime and the window share.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ads.h"
#include "engine/component.h"
#include "engine/input.h"
#include "engine/math.h"
#include "engine/registry.h"

namespace eng {

class World;
class Object;

inline constexpr float kUiReferenceWidth = 1280;
inline constexpr float kUiReferenceHeight = 720;

// Axis-aligned rectangle in reference pixels (y up).
struct Rect {
    Vec2 min, max;
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    Vec2 size() const { return {width(), height()}; }
    Vec2 center() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// 2D affine map: p' = (a x + c y + tx, b x + d y + ty).
struct UiAffine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 applyLinear(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // This map after `o`.
    UiAffine operator*(const UiAffine& o) const;
    // False (and `out` untouched) when the map squashes the plane (a zero scale).
    bool inverse(UiAffine& out) const;
    // The turn of the x axis, degrees counter-clockwise, and the lengths of the mapped axes.
    float rotationDegrees() const;
    Vec2 axisScale() const;
};

// Where a widget sits: its rectangle in its own layout space and the map from that space
// to the screen (reference pixels).
struct UiLayout {
    Rect rect;
    UiAffine toScreen;
    Vec2 pivotPoint;   // the pivot inside `rect`, in layout space
    // Screen positions of the corners: bottom-left, bottom-right, top-right, top-left.
    void corners(Vec2 out[4]) const;
    Rect screenBounds() const;
    bool containsScreenPoint(Vec2 p) const;
    // Reference-pixel point into layout space; false when the widget has no area.
    bool toLocal(Vec2 screen, Vec2& local) const;
};

enum class UiKind : uint8_t { Rect, Image, Text, Slider, Scrollbar, ScrollRect, Button, Canvas };

// Common base of the widget components: the UI system tracks the objects that carry one.
class UiComponent : public Component {
public:
    UiKind uiKind() const { return kind_; }
    void onActivated() override;
    void onDeactivated() override;

protected:
    explicit UiComponent(UiKind k) : kind_(k) {}

private:
    UiKind kind_;
};

// Placement inside the parent's rectangle (the screen for a root or under a Canvas).
// The anchors are fractions of the parent's rectangle; when both anchors agree the size is
// sizeDelta, otherwise the anchors stretch the widget and sizeDelta adds to that.
class RectTransform final : public UiComponent {
public:
    RectTransform() : UiComponent(UiKind::Rect) {}
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};        // fractions of its own rectangle
    Vec2 anchoredPosition{0, 0};   // pivot offset from the anchor point, reference pixels
    Vec2 sizeDelta{100, 100};

    // The widget's rectangle before its own scale and turn (in its parent's layout space).
    Rect rect() const;
    UiLayout layout() const;
    // The screen box around the scaled, turned rectangle (reference pixels, origin bottom-left).
    Rect screenRect() const;
    bool containsScreenPoint(Vec2 referencePoint) const;

    static void describe(ClassBuilder<RectTransform>& c);
};

// Built-in pictures an Image can show, drawn from primitives: "" (solid fill), "round",
// "pill", "circle", "ring", "frame", "panel", "button", "bar", "gradient", "shadow",
// "arrowLeft", "arrowRight", "arrowUp", "arrowDown", "triangle", "gauge", "needle", "coin",
// "medal", "fuel", "lock", "star", "check", "close", "pause", "play", "gear", "plane",
// "speaker", "music", "flagBR", "flagUS", "flagES", "flagFR".
bool isKnownPicture(std::string_view name);
const std::vector<std::string_view>& pictureNames();

class Image final : public UiComponent {
public:
    Image() : UiComponent(UiKind::Image) {}
    Color color{1, 1, 1, 1};
    std::string picture;        // a built-in picture name; "" fills the rectangle
    bool raycastTarget = true;  // blocks and catches fingers

    static void describe(ClassBuilder<Image>& c);
    void onActivated() override;

private:
    bool warned_ = false;   // an unknown picture is reported once
};

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

// A text label, laid out inside its rectangle. Lines break at '\n' and, with wrap, at
// words that would cross the rectangle's width.
class Text final : public UiComponent {
public:
    Text() : UiComponent(UiKind::Text) {}
    std::string text;
    Color color{1, 1, 1, 1};
    float fontSize = 28;              // reference pixels
    std::string alignment = "center";           // "left", "center", "right"
    std::string verticalAlignment = "middle";   // "top", "middle", "bottom"
    bool bold = false;
    bool wrap = true;
    bool shadow = false;              // a soft drop shadow behind the glyphs (HUD over scenery)
    bool raycastTarget = false;

    TextAlign align() const;
    TextVAlign verticalAlign() const;
    static void describe(ClassBuilder<Text>& c);
    void onActivated() override;
};

enum class UiDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
// "leftToRight", "rightToLeft", "bottomToTop", "topToBottom"; LeftToRight when unknown.
UiDirection uiDirectionFromName(std::string_view name);

// A value in [minValue, maxValue] shown as a bar; dragging a finger on it sets the value.
// Setting the value notifies onValueChanged (each binding called with the new value when
// its operation takes a float) and the listeners, only when the value really changes.
class Slider final : public UiComponent {
public:
    Slider() : UiComponent(UiKind::Slider) {}
    float value() const { return value_; }
    void setValue(float v);
    // Sets without notifying anyone (restoring saved state).
    void setValueWithoutNotify(float v);
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    // Changing the range re-clamps the value, notifying when that changes it.
    void setMinValue(float v);
    void setMaxValue(float v);
    bool wholeNumbers() const { return wholeNumbers_; }
    void setWholeNumbers(bool on);
    // (value - min) / (max - min), 0 for an empty range.
    float normalizedValue() const;
    void setNormalizedValue(float t);
    UiDirection direction() const { return uiDirectionFromName(direction_); }
    // Code listeners (not copied with the object); returns an id for removeListener.
    int addListener(std::function<void(float)> f);
    void removeListener(int id);

    bool interactable = true;
    Bindings onValueChanged;
    Color fillColor{0.24f, 0.74f, 1.0f, 1};
    Color backgroundColor{0.08f, 0.1f, 0.16f, 0.72f};
    Color handleColor{1, 1, 1, 1};
    bool handle = true;

    static void describe(ClassBuilder<Slider>& c);
    void onActivated() override;
    void onCopied() override;

private:
    float clamped(float v) const;
    void assign(float v, bool notify);
    float min_ = 0, max_ = 1, value_ = 0;
    bool wholeNumbers_ = false;
    std::string direction_ = "leftToRight";
    struct Listener {
        int id;
        std::function<void(float)> f;
    };
    std::vector<Listener> listeners_;
    int nextListener_ = 1;
};

// A scroll bar: value 0..1 is where the handle sits, size 0..1 how much of the track the
// handle covers. Dragging sets the value.
class Scrollbar final : public UiComponent {
public:
    Scrollbar() : UiComponent(UiKind::Scrollbar) {}
    float value() const { return value_; }
    void setValue(float v);   // clamped to 0..1; notifies when it changes
    float size() const { return size_; }
    void setSize(float s) { size_ = clamp01(s); }
    UiDirection direction() const { return uiDirectionFromName(direction_); }

    bool interactable = true;
    Bindings onValueChanged;
    Color handleColor{1, 1, 1, 0.85f};
    Color backgroundColor{0.08f, 0.1f, 0.16f, 0.5f};

    static void describe(ClassBuilder<Scrollbar>& c);

private:
    float value_ = 0, size_ = 0.2f;
    std::string direction_ = "leftToRight";
};

// A scrolling view: a finger dragged across it (beyond a few pixels) moves `content`'s
// anchored position along the enabled axes. A button under the finger is released without
// a click when the drag takes over. Its descendants are clipped to its rectangle.
class ScrollRect final : public UiComponent {
public:
    ScrollRect() : UiComponent(UiKind::ScrollRect) {}
    Ref<RectTransform> content;
    bool horizontal = true;
    bool vertical = false;
    bool clip = true;

    static void describe(ClassBuilder<ScrollRect>& c);
};

// The game's class-wide values by their "Class.value" key, for widgets that show one. The
// game's shared state installs the finder (the same table its tools read and write);
// without one every key is unknown.
struct SharedFlagLookup {
    bool known = false;            // the key names a class-wide value
    const bool* flag = nullptr;    // its address, when that value is a bool
};
using SharedFlagFinder = SharedFlagLookup (*)(std::string_view key);
void setSharedFlagFinder(SharedFlagFinder finder);
SharedFlagLookup findSharedFlag(std::string_view key);

// Binds operations of scripts to a finger pressing, releasing and clicking it.
// A finger that goes down on the button presses it; lifting that finger releases it and,
// when it lifts still over the button, also clicks it (release first, then click). A
// finger that slides off keeps the button held until it lifts, like a held game control.
// Several fingers on one button hold it once: onPress with the first, onRelease (and
// onClick) with the last. A held button that is hidden, disabled or made not interactable
// is released without a click. The Image on the same object is tinted by the state; a
// button also looks pressed while a key or gamepad control that stands for one of its
// operations is held (W on the throttle), though only fingers fire its bindings.
// A toggle shows what it switches: with `litBy` naming a bool class-wide value, the button
// is lit while that value is true and dimmed while it is false.
class Button final : public UiComponent {
public:
    Button() : UiComponent(UiKind::Button) {}
    bool interactable = true;
    Bindings onPress, onRelease, onClick;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.72f, 0.72f, 0.72f, 1};
    Color disabledColor{0.6f, 0.6f, 0.6f, 0.5f};
    std::string litBy;                            // "Class.value"; "" for a plain button
    Color dimmedColor{0.38f, 0.38f, 0.42f, 0.6f};   // while litBy's value is false

    bool pressed() const { return fingers_ > 0; }
    // Pressed, or held through a key or gamepad control that stands for its operation.
    bool looksPressed() const;
    // False only while litBy names a value that is false.
    bool lit() const;
    // The colour its Image is multiplied by: disabled, else looks pressed, else dimmed, else
    // normal.
    Color tint() const;

    static void describe(ClassBuilder<Button>& c);
    void onCopied() override { fingers_ = 0; }

private:
    friend class UiSystem;
    int fingers_ = 0;
    mutable std::string resolvedKey_;     // litBy when flag_ was looked up
    mutable const bool* flag_ = nullptr;
};

// Marks a UI root: its rectangle is the whole screen. Canvases with a higher sortOrder
// draw above (and catch fingers before) lower ones; disabling it hides its widgets.
class Canvas final : public UiComponent {
public:
    Canvas() : UiComponent(UiKind::Canvas) {}
    int sortOrder = 0;
    static void describe(ClassBuilder<Canvas>& c);
};

class UiSystem {
public:
    explicit UiSystem(World& w);
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // Hit-tests the frame's fingers against the widgets and fires button events. Runs at
    // the start of every frame, before the physics steps.
    void processInput(const Input& input);
    // A finger on the control's centre with the effects a finger has there (tools): false,
    // and nothing happens, when the control is not the topmost thing under that point or
    // is hidden, disabled or not interactable. release() lifts the finger that press() put
    // down; click() is a press and a release at once.
    bool press(Object& control);
    bool release(Object& control);
    bool click(Object& control);
    // A finger moving the slider (or scroll bar) to `value` (tools); false when it cannot.
    bool slide(Object& control, float value);

    // Gamepad (and arrow-key) navigation: the first d-pad press puts the focus on the
    // topmost control drawn, later ones move it to the nearest control that way; a
    // focused slider takes left and right as a tenth of its range. A (or Return) holds the
    // focused button as a finger on its centre would: pressed while held, clicked when let
    // go. Only controls a finger could use at their centre take the focus; the focus is
    // dropped when its control goes away, and while an ad covers the screen, where B
    // closes the ad and A, once its countdown has run, ends it as watched.
    Object* focused() const;

    // Pixel size of the window the touches come from (and the UI is drawn into).
    void setScreenSize(int widthPx, int heightPx);
    int screenWidth() const { return screenW_; }
    int screenHeight() const { return screenH_; }
    // The screen in reference pixels: (720 x width / height, 720).
    Vec2 canvasSize() const;
    // Window pixels per reference pixel.
    float pixelsPerUnit() const { return float(screenH_) / kUiReferenceHeight; }
    Vec2 toReference(Vec2 px) const { return px * (1.f / pixelsPerUnit()); }

    // One visible widget object, in drawing order (back to front).
    struct Node {
        Object* object = nullptr;
        UiLayout layout;
        bool clipped = false;
        Rect clip;            // screen box it is clipped to, when clipped
        int sortOrder = 0;    // of its canvas
        int sequence = 0;     // hierarchy order
        RectTransform* rect = nullptr;
        Image* image = nullptr;      // enabled ones only
        Text* text = nullptr;
        Slider* slider = nullptr;
        Scrollbar* scrollbar = nullptr;
        Button* button = nullptr;
        ScrollRect* scroll = nullptr;
    };
    // Rebuilds and returns the drawing order of the active widgets (valid until the world
    // changes: call before drawing).
    const std::vector<Node>& refresh();
    const std::vector<Node>& nodes() const { return nodes_; }
    // The object of the topmost widget under a reference point that catches fingers
    // (an Image or label set as a raycast target, or a control), or null.
    Object* hitTest(Vec2 referencePoint);
    // Where a widget object sits now (full screen for one with no RectTransform chain).
    UiLayout layoutOf(const Object& o) const;

    // The ads stand-in's full screen while an ad covers the game, in reference pixels: a
    // countdown, a close control (ends it early) and, once the countdown is over, a
    // control that ends it as watched. Widgets under it catch no finger.
    struct AdScreen {
        AdKind kind = AdKind::None;
        float secondsLeft = 0;
        Rect close, watched;
        bool showing() const { return kind != AdKind::None; }
        bool finished() const { return showing() && secondsLeft <= 0; }
    };
    static constexpr float kAdSeconds = 5;   // unscaled seconds an ad plays
    AdScreen adScreen() const;

    // Internal: widget objects register while active.
    void addWidget(Object& o);
    void removeWidget(Object& o);

private:
    enum class Grab : uint8_t { None, Button, Slider, Scrollbar, Scroll };
    struct Finger {
        int id = 0;
        bool synthetic = false;
        bool seen = false;
        Grab grab = Grab::None;
        Ref<Object> target;   // the held control
        Ref<Object> scroll;   // a scroll view the finger may drag
        Vec2 down, last;      // reference pixels
    };
    struct Hit {
        Object* object = nullptr;    // what the finger met
        Object* control = nullptr;   // the nearest control at or above it
        Grab grab = Grab::None;
        Object* scroll = nullptr;    // the nearest scroll view at or above it
    };

    void collect(Object& o, const UiLayout& parent, bool clipped, const Rect& clip, int sortOrder, bool inCanvas);
    Hit hitAt(Vec2 p);
    Finger* finger(int id, bool synthetic);
    void fingerDown(Finger& f, Vec2 p);
    void fingerMove(Finger& f, Vec2 p);
    void fingerUp(Finger& f, Vec2 p, bool canClick);
    void dropFinger(Finger& f);
    void releaseControl(Finger& f, bool click, Vec2 p);
    void dragValue(Finger& f, Vec2 p);
    bool controlUsable(Object* o, Grab g) const;
    bool adInput(const Input& input);
    void navigate(const Input& input);
    bool focusable(Object& o);
    Object* focusToward(Vec2 dir);
    void stepSlider(Slider& s, float sign);
    void letGoOfFocus();

    World& world_;
    double adSince_ = -1;           // unscaled time the ad on screen went up, -1: none
    std::vector<int> adFingers_;    // touches that began on the ad, ignored until they end
    int screenW_ = 1280, screenH_ = 720;
    std::vector<Object*> widgets_;   // active objects carrying a widget (unordered)
    std::vector<Object*> roots_;     // scratch: their roots in hierarchy order
    std::vector<Node> nodes_;
    std::vector<Finger> fingers_;
    int nextSynthetic_ = 0;
    Ref<Object> focus_;
    Ref<Object> focusHeld_;   // the focused button held by A
    int sequence_ = 0;
    bool dirty_ = true;   // something reacted since the last refresh
    Vec2 canvas_;         // canvasSize() during a refresh
    const ClassInfo* widgetClasses_[8] = {};
};

// Calls every binding (operation of the target object's first component of that class)
// with its own argument.
void invokeBindings(const Bindings& bindings);
// The same, giving `value` to operations that take a float (slider and scroll bar changes).
void invokeBindings(const Bindings& bindings, float value);

}  // namespace eng
