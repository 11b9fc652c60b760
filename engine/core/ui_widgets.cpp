// The widget components: placement math, their fields for scene files, and the slider
// and scroll bar value rules.
#include <algorithm>
#include <cmath>

#include "engine/core/ui_layout.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace eng {

namespace {
Vec2 mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
constexpr float kDegPerRad = 57.29577951308232f;

// Upper bound on a widget chain walked upwards (deeper chains lay out from the screen).
constexpr int kMaxDepth = 64;
}  // namespace

// --- 2D maps -------------------------------------------------------------------------

UiAffine UiAffine::operator*(const UiAffine& o) const {
    // The product applies o first and this map second: o's axes and translation go through this
    // map's matrix, and only then is this translation added. Swapping the operands gives a
    // different result as soon as turns, scales or offsets mix.
    UiAffine r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    return r;
}

bool UiAffine::inverse(UiAffine& out) const {
    float det = a * d - b * c;
    // A map that squashes an axis to nothing, such as a scale of 0, has no way back. It fails here
    // before the division, and out stays untouched.
    if (std::fabs(det) < 1e-12f) return false;
    float k = 1.f / det;
    UiAffine r;
    r.a = d * k;
    r.b = -b * k;
    r.c = -c * k;
    r.d = a * k;
    // The new translation is the old one sent through the inverted matrix and negated. With scale
    // 2 and tx 10, r.a is 0.5 and r.tx is -5, so 10 maps back to 0.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    out = r;
    return true;
}

// Measures where the x axis ends up, so a negative x scale alone reads as a half turn and a
// negative y scale does not show.
float UiAffine::rotationDegrees() const { return std::atan2(b, a) * kDegPerRad; }
// These are lengths of the mapped axes, so mirroring is lost: a scale of -2 reads as 2.
Vec2 UiAffine::axisScale() const { return {std::sqrt(a * a + b * b), std::sqrt(c * c + d * d)}; }

// The corners go round the outline, so neighbours in the array share an edge. In a turned widget
// out[0] need not be the smallest corner on screen.
void UiLayout::corners(Vec2 out[4]) const {
    out[0] = toScreen.apply(rect.min);
    out[1] = toScreen.apply({rect.max.x, rect.min.y});
    out[2] = toScreen.apply(rect.max);
    out[3] = toScreen.apply({rect.min.x, rect.max.y});
}

// This is the upright box around the mapped corners, larger than a turned widget itself: a 100 by
// 100 square turned 45 degrees gives about 141 by 141.
Rect UiLayout::screenBounds() const {
    Vec2 c[4];
    corners(c);
    Rect r{c[0], c[0]};
    for (int i = 1; i < 4; ++i) {
        r.min.x = std::min(r.min.x, c[i].x);
        r.min.y = std::min(r.min.y, c[i].y);
        r.max.x = std::max(r.max.x, c[i].x);
        r.max.y = std::max(r.max.y, c[i].y);
    }
    return r;
}

bool UiLayout::toLocal(Vec2 screen, Vec2& local) const {
    UiAffine inv;
    if (!toScreen.inverse(inv)) return false;
    local = inv.apply(screen);
    return true;
}

// The point is taken back into the widget's unturned space, so a turned widget is hit on its real
// shape rather than its screenBounds. The order of the test matters: l is only filled in when
// toLocal succeeds, and a widget scaled flat contains nothing.
bool UiLayout::containsScreenPoint(Vec2 p) const {
    Vec2 l;
    return toLocal(p, l) && rect.contains(l);
}

UiLayout screenLayout(Vec2 canvasSize) {
    UiLayout l;
    l.rect = {{0, 0}, canvasSize};
    l.pivotPoint = canvasSize * 0.5f;
    return l;
}

// Places one widget inside its parent's layout. The rect stays in unscaled, unturned coordinates;
// scale and turn go only into toScreen. Children therefore anchor to the plain rect and inherit
// the rest through the parent's map. For a top canvas the object's own RectTransform and Transform
// are ignored.
UiLayout placeWidget(const Object& o, const RectTransform* rt, const UiLayout& parent, bool topCanvas,
                     Vec2 canvasSize) {
    if (topCanvas) return screenLayout(canvasSize);
    if (!rt) return parent;   // plain objects pass their parent's placement on

    const Rect& p = parent.rect;
    Vec2 lo = p.min + mul(p.size(), rt->anchorMin);
    Vec2 hi = p.min + mul(p.size(), rt->anchorMax);
    // sizeDelta is added to the span between the anchors. In a parent 800 wide, anchors 0 and 1
    // with sizeDelta -20 give 780, while equal anchors give a span of 0 and sizeDelta is the whole
    // width.
    Vec2 size = (hi - lo) + rt->sizeDelta;
    // The pivot is measured within the anchor span, then shifted. With both anchors at 0.5 in a
    // parent from 0 to 800, anchoredPosition 10 puts it at 410; width 200 and pivot 0.5 then give
    // a rect from 310 to 510.
    Vec2 pivotPt = lo + mul(hi - lo, rt->pivot) + rt->anchoredPosition;

    UiLayout l;
    l.rect.min = pivotPt - mul(size, rt->pivot);
    l.rect.max = l.rect.min + size;
    l.pivotPoint = pivotPt;

    // Own scale and turn about z (the local x axis seen from the front), around the pivot.
    const Transform& t = o.transform();
    Vec3 s = t.localScale();
    Quat q = t.localRotation();
    float cs = 1, sn = 0;
    if (q.x != 0 || q.y != 0 || q.z != 0) {
        Vec3 xAxis = q * Vec3::right();
        float len = std::sqrt(xAxis.x * xAxis.x + xAxis.y * xAxis.y);
        // Dividing by the length in the xy plane drops foreshortening, so tilting a widget out of
        // the plane does not narrow it. When the x axis points almost straight along z there is no
        // direction to read, and the widget stays unturned.
        if (len > 1e-6f) {
            cs = xAxis.x / len;
            sn = xAxis.y / len;
        }
    }
    UiAffine local;
    local.a = cs * s.x;
    local.b = sn * s.x;
    local.c = -sn * s.y;
    local.d = cs * s.y;
    // The translation is chosen so that the pivot maps to itself. With a pivot at 410 and scale 2,
    // tx is 410 - 820 = -410, and 2 * 410 - 410 is 410 again.
    local.tx = pivotPt.x - (local.a * pivotPt.x + local.c * pivotPt.y);
    local.ty = pivotPt.y - (local.b * pivotPt.x + local.d * pivotPt.y);
    // The parent's map must be on the left: the widget's own scale and turn happen in the parent's
    // space first.
    l.toScreen = parent.toScreen * local;
    return l;
}

// --- components ----------------------------------------------------------------------

void UiComponent::onActivated() { world().ui().addWidget(object()); }
void UiComponent::onDeactivated() { world().ui().removeWidget(object()); }

// Collects the object and its ancestors, then places them from the top down, each against the
// layout before it. Nothing is cached, so every call walks the whole chain and sees the current
// fields.
UiLayout UiSystem::layoutOf(const Object& o) const {
    const Object* chain[kMaxDepth];
    int n = 0;
    for (const Transform* t = &o.transform(); t && n < kMaxDepth; t = t->parent()) chain[n++] = &t->object();
    // The topmost Canvas resets placement to the screen; nothing above it counts.
    int top = n - 1;
    int canvasAt = -1;
    // chain[0] is the object itself and the last entry its highest ancestor, so searching from the
    // end finds the outermost Canvas. A Canvas nested below it is placed like other widgets. With
    // none found, canvasAt stays -1, matches no index below, and the highest object is placed
    // against the screen.
    for (int i = n - 1; i >= 0; --i)
        if (chain[i]->get<Canvas>()) {
            canvasAt = i;
            break;
        }
    if (canvasAt >= 0) top = canvasAt;
    Vec2 canvas = canvasSize();
    UiLayout l = screenLayout(canvas);
    for (int i = top; i >= 0; --i) l = placeWidget(*chain[i], chain[i]->get<RectTransform>(), l, i == canvasAt, canvas);
    return l;
}

// This rect is before the widget's scale and turn; screenRect has them applied. Each of these
// calls computes the layout anew, so keep the result of layout() when several answers are needed.
Rect RectTransform::rect() const { return layout().rect; }
UiLayout RectTransform::layout() const { return world().ui().layoutOf(object()); }
Rect RectTransform::screenRect() const { return layout().screenBounds(); }
bool RectTransform::containsScreenPoint(Vec2 p) const { return layout().containsScreenPoint(p); }

void RectTransform::describe(ClassBuilder<RectTransform>& c) {
    c.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta);
}

// --- pictures --------------------------------------------------------------------------

const std::vector<std::string_view>& pictureNames() {
    // Matching is exact, including case. The views point at string literals, so they stay valid
    // for the life of the program.
    static const std::vector<std::string_view> names = {
        "",          "round",     "pill",    "circle",  "ring",    "frame",  "panel",
        "button",    "bar",       "gradient", "shadow", "arrowLeft", "arrowRight", "arrowUp",
        "arrowDown", "triangle",  "gauge",   "needle",  "coin",    "medal",  "fuel",
        "lock",      "star",      "check",   "close",   "pause",   "play",   "gear",
        "plane",     "speaker",   "music",   "flagBR",  "flagUS",  "flagES", "flagFR",
    };
    return names;
}

bool isKnownPicture(std::string_view name) {
    const auto& n = pictureNames();
    return std::find(n.begin(), n.end(), name) != n.end();
}

void Image::describe(ClassBuilder<Image>& c) {
    c.field("color", &Image::color).field("picture", &Image::picture).field("raycastTarget", &Image::raycastTarget);
}

void Image::onActivated() {
    // The base call hands the object to the UI system, so an override that leaves it out never
    // adds its widget.
    UiComponent::onActivated();
    // warned_ limits the message to one per component, however often it is activated and even if
    // the picture later changes to another unknown name.
    if (warned_ || isKnownPicture(picture)) return;
    warned_ = true;
    logLine("Image " + object().path() + ": unknown picture '" + picture + "', drawn as a fill");
}

// --- labels --------------------------------------------------------------------------

TextAlign Text::align() const {
    // Names are compared exactly, and whatever is not left or right is centred. onActivated keeps
    // its own list of accepted names, so a new alignment has to be added in both places.
    if (alignment == "left") return TextAlign::Left;
    if (alignment == "right") return TextAlign::Right;
    return TextAlign::Center;
}

TextVAlign Text::verticalAlign() const {
    if (verticalAlignment == "top") return TextVAlign::Top;
    if (verticalAlignment == "bottom") return TextVAlign::Bottom;
    return TextVAlign::Middle;
}

void Text::describe(ClassBuilder<Text>& c) {
    c.field("text", &Text::text)
        .field("color", &Text::color)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment)
        .field("verticalAlignment", &Text::verticalAlignment)
        .field("bold", &Text::bold)
        .field("wrap", &Text::wrap)
        .field("shadow", &Text::shadow)
        .field("raycastTarget", &Text::raycastTarget);
}

void Text::onActivated() {
    UiComponent::onActivated();
    // The text is still drawn after a bad name, and the message repeats on each activation.
    if (alignment != "left" && alignment != "center" && alignment != "right")
        logLine("Text " + object().path() + ": unknown alignment '" + alignment + "', centred");
    if (verticalAlignment != "top" && verticalAlignment != "middle" && verticalAlignment != "bottom")
        logLine("Text " + object().path() + ": unknown vertical alignment '" + verticalAlignment + "', centred");
}

// --- sliders -------------------------------------------------------------------------

UiDirection uiDirectionFromName(std::string_view n) {
    if (n == "rightToLeft") return UiDirection::RightToLeft;
    if (n == "bottomToTop") return UiDirection::BottomToTop;
    if (n == "topToBottom") return UiDirection::TopToBottom;
    // An unknown name falls back to left to right without a message.
    return UiDirection::LeftToRight;
}

float Slider::clamped(float v) const {
    // NaN would pass through std::clamp and, being unequal even to itself, would look like a
    // change to assign on every call.
    if (std::isnan(v)) v = min_;
    // An inverted range reads as its own bounds swapped, like an engine's slider.
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    // std::clamp requires lo not to exceed hi, which the min and max above ensure for an inverted
    // range.
    v = std::clamp(v, lo, hi);
    if (wholeNumbers_) v = std::round(v);
    return v;
}

void Slider::assign(float v, bool notify) {
    float nv = clamped(v);
    // The comparison is made after clamping, so pushing past an end is silent: with range 0 to 1
    // and value 1, setting 5 gives 1 again and nobody is called.
    if (nv == value_) return;
    // Stored before anyone is told, so a callback reading the slider sees the new value, and one
    // that sets the same value again stops at the check above.
    value_ = nv;
    if (!notify) return;
    invokeBindings(onValueChanged, value_);
    // Index loop: a listener may add another.
    for (size_t i = 0; i < listeners_.size(); ++i) listeners_[i].f(value_);
}

void Slider::setValue(float v) { assign(v, true); }
void Slider::setValueWithoutNotify(float v) { assign(v, false); }

void Slider::setMinValue(float v) {
    if (v == min_) return;
    min_ = v;
    // Moving a limit can move the value, and that counts as a change: with value 8, lowering the
    // maximum from 10 to 5 sets 5 and notifies. The new limit must be stored first because clamped
    // reads it.
    assign(value_, true);
}

void Slider::setMaxValue(float v) {
    if (v == max_) return;
    max_ = v;
    assign(value_, true);
}

void Slider::setWholeNumbers(bool on) {
    wholeNumbers_ = on;
    assign(value_, true);
}

float Slider::normalizedValue() const {
    // A range of no width would divide by zero below.
    if (min_ == max_) return 0;
    // An inverted range works as well, since both differences change sign: from 10 to 0, the value
    // 7.5 gives -2.5 / -10 = 0.25.
    return clamp01((value_ - min_) / (max_ - min_));
}

// Goes through setValue, so it notifies and rounds: with whole numbers from 0 to 10, 0.26 becomes
// 2.6 and then 3.
void Slider::setNormalizedValue(float t) { setValue(min_ + (max_ - min_) * clamp01(t)); }

int Slider::addListener(std::function<void(float)> f) {
    listeners_.push_back({nextListener_, std::move(f)});
    // Ids count up and are not handed out again here, so removing an id twice does no harm.
    return nextListener_++;
}

void Slider::removeListener(int id) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [id](const Listener& l) { return l.id == id; }),
                     listeners_.end());
}

void Slider::onActivated() {
    UiComponent::onActivated();
    // Scene files set the fields in any order: settle the value into the range quietly.
    value_ = clamped(value_);
}

// Callbacks added from code belong to the slider they were added to, so a copy starts without
// them; its onValueChanged bindings are left alone.
void Slider::onCopied() { listeners_.clear(); }

void Slider::describe(ClassBuilder<Slider>& c) {
    // These are the members themselves, not the setters, so loading them neither clamps nor
    // notifies; onActivated does the clamping.
    c.field("minValue", &Slider::min_)
        .field("maxValue", &Slider::max_)
        .field("value", &Slider::value_)
        .field("wholeNumbers", &Slider::wholeNumbers_)
        .field("direction", &Slider::direction_)
        .field("interactable", &Slider::interactable)
        .field("onValueChanged", &Slider::onValueChanged)
        .field("fillColor", &Slider::fillColor)
        .field("backgroundColor", &Slider::backgroundColor)
        .field("handleColor", &Slider::handleColor)
        .field("handle", &Slider::handle);
}

// --- scroll bars and views -----------------------------------------------------------

void Scrollbar::setValue(float v) {
    // A scroll bar's value has the fixed range 0 to 1. NaN becomes 0 so that the comparison below
    // still works.
    float nv = std::isnan(v) ? 0.f : clamp01(v);
    if (nv == value_) return;
    value_ = nv;
    invokeBindings(onValueChanged, value_);
}

void Scrollbar::describe(ClassBuilder<Scrollbar>& c) {
    c.field("value", &Scrollbar::value_)
        .field("size", &Scrollbar::size_)
        .field("direction", &Scrollbar::direction_)
        .field("interactable", &Scrollbar::interactable)
        .field("onValueChanged", &Scrollbar::onValueChanged)
        .field("handleColor", &Scrollbar::handleColor)
        .field("backgroundColor", &Scrollbar::backgroundColor);
}

void ScrollRect::describe(ClassBuilder<ScrollRect>& c) {
    c.field("content", &ScrollRect::content)
        .field("horizontal", &ScrollRect::horizontal)
        .field("vertical", &ScrollRect::vertical)
        .field("clip", &ScrollRect::clip);
}

// --- buttons and canvases ------------------------------------------------------------

namespace {
SharedFlagFinder gSharedFlagFinder = nullptr;
}  // namespace

void setSharedFlagFinder(SharedFlagFinder finder) { gSharedFlagFinder = finder; }

SharedFlagLookup findSharedFlag(std::string_view key) {
    // Until a finder is set, or after it is set to null, each lookup gives a default result.
    return gSharedFlagFinder ? gSharedFlagFinder(key) : SharedFlagLookup{};
}

bool Button::lit() const {
    if (litBy.empty()) return true;
    // Scene files only name existing flags; a key set from code is looked up once.
    if (litBy != resolvedKey_) {
        // The key is remembered even if no flag is found, so the search is not repeated until
        // litBy changes.
        resolvedKey_ = litBy;
        flag_ = findSharedFlag(litBy).flag;
    }
    // The flag is read through its pointer on each call, so changes show at once, but it must stay
    // at that address while cached. A key without a flag counts as lit.
    return !flag_ || *flag_;
}

// Besides a direct press, holding the key or pad button of an operation bound to onPress or
// onClick shows the button as pressed. onRelease bindings are not considered, and bindings whose
// class or operation is not found are skipped.
bool Button::looksPressed() const {
    if (pressed()) return true;
    const Input& in = world().input();
    for (const Bindings* list : {&onPress, &onClick})
        for (const Binding& b : *list) {
            const ClassInfo* ci = findClass(b.className);
            const OpInfo* op = ci ? ci->op(b.operation) : nullptr;
            if (!op) continue;
            // Key::None and PadButton::Count mark an operation without a key or pad button, so
            // they must not reach the input queries.
            if (op->key != Key::None && in.held(op->key)) return true;
            if (op->pad != PadButton::Count && in.padHeld(op->pad)) return true;
        }
    return false;
}

Color Button::tint() const {
    // The order sets the priority: disabled hides a press, and a press hides the dimmed state.
    if (!interactable) return disabledColor;
    if (looksPressed()) return pressedColor;
    return lit() ? normalColor : dimmedColor;
}

void Button::describe(ClassBuilder<Button>& c) {
    c.field("interactable", &Button::interactable)
        .field("onPress", &Button::onPress)
        .field("onRelease", &Button::onRelease)
        .field("onClick", &Button::onClick)
        .field("normalColor", &Button::normalColor)
        .field("pressedColor", &Button::pressedColor)
        .field("disabledColor", &Button::disabledColor)
        .sharedFlag("litBy", &Button::litBy)
        .field("dimmedColor", &Button::dimmedColor);
}

void Canvas::describe(ClassBuilder<Canvas>& c) { c.field("sortOrder", &Canvas::sortOrder); }

void registerUiClasses() {
    // The static's initialiser runs once, so the load-time call below and later calls register
    // each class a single time. A new widget class needs a line here.
    static const bool done = [] {
        registerClass<RectTransform>("RectTransform", &RectTransform::describe, true);
        registerClass<Image>("Image", &Image::describe, true);
        registerClass<Text>("Text", &Text::describe, true);
        registerClass<Slider>("Slider", &Slider::describe, true);
        registerClass<Scrollbar>("Scrollbar", &Scrollbar::describe, true);
        registerClass<ScrollRect>("ScrollRect", &ScrollRect::describe, true);
        registerClass<Button>("Button", &Button::describe, true);
        registerClass<Canvas>("Canvas", &Canvas::describe, true);
        return true;
    }();
    (void)done;
}

namespace {
// Also at load time, so scene readers see the classes before any World exists.
[[maybe_unused]] const bool kUiClassesRegistered = (registerUiClasses(), true);
}  // namespace

}  // namespace eng
