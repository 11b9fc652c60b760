// The UI system: the drawing order of the active widgets, and every finger hit-tested
// against them so that several fingers hold several controls at once. Steady state
// allocates nothing: the node, root and finger lists keep their capacity.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/ads.h"
#include "engine/core/ui_layout.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace eng {

namespace {
// Reference pixels a finger travels over a scroll view before the view takes it over.
constexpr float kDragThreshold = 12;

// Rectangles that do not meet give one of zero width or height, not a negative one: x ranges 0 to
// 10 and 20 to 30 yield min 20 and max 10, and max is then raised to 20.
Rect intersect(const Rect& a, const Rect& b) {
    Rect r{{std::max(a.min.x, b.min.x), std::max(a.min.y, b.min.y)},
           {std::min(a.max.x, b.max.x), std::min(a.max.y, b.max.y)}};
    if (r.max.x < r.min.x) r.max.x = r.min.x;
    if (r.max.y < r.min.y) r.max.y = r.min.y;
    return r;
}

template <class T> T* enabledOn(const Object& o) {
    T* c = o.get<T>();
    return c && c->enabled() ? c : nullptr;
}
}  // namespace

UiSystem::UiSystem(World& w) : world_(w) {
    registerUiClasses();
    const char* names[] = {"RectTransform", "Image", "Text", "Slider", "Scrollbar", "ScrollRect", "Button", "Canvas"};
    for (size_t i = 0; i < std::size(names); ++i) widgetClasses_[i] = findClass(names[i]);
    widgets_.reserve(64);
    roots_.reserve(8);
    nodes_.reserve(64);
    fingers_.reserve(16);
    adFingers_.reserve(16);
}

UiSystem::~UiSystem() = default;

void UiSystem::setScreenSize(int w, int h) {
    // At least 1, as canvasSize() divides by the height.
    screenW_ = std::max(1, w);
    screenH_ = std::max(1, h);
}

Vec2 UiSystem::canvasSize() const {
    // The canvas height is fixed and the width follows the screen's shape: a 2000 by 1000 screen
    // gives a canvas twice as wide as it is high.
    return {kUiReferenceHeight * float(screenW_) / float(screenH_), kUiReferenceHeight};
}

void UiSystem::addWidget(Object& o) {
    if (std::find(widgets_.begin(), widgets_.end(), &o) == widgets_.end()) widgets_.push_back(&o);
}

// The last entry fills the gap, so the list keeps no order. refresh() does not rely on one: it
// takes the roots' order from the world and the rest from the lists of children.
void UiSystem::removeWidget(Object& o) {
    auto it = std::find(widgets_.begin(), widgets_.end(), &o);
    if (it != widgets_.end()) {
        *it = widgets_.back();
        widgets_.pop_back();
    }
}

// --- drawing order -------------------------------------------------------------------

const std::vector<UiSystem::Node>& UiSystem::refresh() {
    nodes_.clear();
    sequence_ = 0;
    // Only the hierarchies that hold widgets are walked, in the world's root order.
    roots_.clear();
    for (Object* w : widgets_) {
        const Transform* t = &w->transform();
        while (t->parent()) t = t->parent();
        Object* r = &t->object();
        if (std::find(roots_.begin(), roots_.end(), r) == roots_.end()) roots_.push_back(r);
    }
    if (roots_.empty()) return nodes_;
    canvas_ = canvasSize();
    UiLayout screen = screenLayout(canvas_);
    size_t found = 0;
    for (Object* r : world_.roots()) {
        if (std::find(roots_.begin(), roots_.end(), r) == roots_.end()) continue;
        collect(*r, screen, false, Rect{}, 0, false);
        if (++found == roots_.size()) break;
    }
    // The walk already yields sequence order, so a sort is needed only where the sort order drops.
    // Orders 0, 5, 0 become 0, 0, 5, and the sequence settles the tie because std::sort may swap
    // equals.
    bool sorted = true;
    for (size_t i = 1; i < nodes_.size() && sorted; ++i) sorted = nodes_[i - 1].sortOrder <= nodes_[i].sortOrder;
    if (!sorted)
        std::sort(nodes_.begin(), nodes_.end(), [](const Node& a, const Node& b) {
            return a.sortOrder != b.sortOrder ? a.sortOrder < b.sortOrder : a.sequence < b.sequence;
        });
    dirty_ = false;
    return nodes_;
}

// Parents are recorded before their children, so within one sort order children draw over them and
// are hit first. Sort order, clip and canvas state go down by value: a nested canvas changes them
// for its own subtree and not for its siblings. An inactive object ends the walk for everything
// below it.
void UiSystem::collect(Object& o, const UiLayout& parent, bool clipped, const Rect& clip, int sortOrder,
                       bool inCanvas) {
    if (!o.activeInHierarchy()) return;
    Node n;
    bool top = false;
    const auto& comps = o.components();
    // The first component is always the Transform.
    for (size_t i = 1; i < comps.size(); ++i) {
        // Class records, not dynamic_cast: this runs for every widget object twice a frame.
        const ClassInfo* ci = &comps[i]->classInfo();
        if (!ci->builtIn || std::find(std::begin(widgetClasses_), std::end(widgetClasses_), ci) == std::end(widgetClasses_))
            continue;
        // This cast rests on the check above: only a component whose class record is one of those
        // looked up in the constructor gets here.
        auto* u = static_cast<UiComponent*>(comps[i].get());
        bool on = u->enabled();
        switch (u->uiKind()) {
            case UiKind::Rect: n.rect = static_cast<RectTransform*>(u); break;
            case UiKind::Image: if (on && !n.image) n.image = static_cast<Image*>(u); break;
            case UiKind::Text: if (on && !n.text) n.text = static_cast<Text*>(u); break;
            case UiKind::Slider: if (on && !n.slider) n.slider = static_cast<Slider*>(u); break;
            case UiKind::Scrollbar: if (on && !n.scrollbar) n.scrollbar = static_cast<Scrollbar*>(u); break;
            case UiKind::ScrollRect: if (on && !n.scroll) n.scroll = static_cast<ScrollRect*>(u); break;
            case UiKind::Button: if (on && !n.button) n.button = static_cast<Button*>(u); break;
            case UiKind::Canvas:
                if (!on) return;   // a disabled canvas hides everything under it
                top = !inCanvas;
                sortOrder = static_cast<Canvas*>(u)->sortOrder;
                inCanvas = true;
                break;
        }
    }
    n.object = &o;
    n.layout = placeWidget(o, n.rect, parent, top, canvas_);
    n.clipped = clipped;
    n.clip = clip;
    n.sortOrder = sortOrder;
    n.sequence = sequence_++;
    // An object with nothing to draw or touch gets no node, yet its layout still places the
    // children below it.
    if (n.image || n.text || n.slider || n.scrollbar || n.scroll || n.button) nodes_.push_back(n);

    bool childClipped = clipped;
    Rect childClip = clip;
    // The view's own node keeps the clip it was given; only what lies below it is narrowed. Nested
    // clipping views intersect, so a point must be inside all of them to hit a child.
    if (n.scroll && n.scroll->clip) {
        Rect own = n.layout.screenBounds();
        childClip = clipped ? intersect(clip, own) : own;
        childClipped = true;
    }
    const auto& kids = o.transform().children();
    for (size_t i = 0; i < kids.size(); ++i)
        collect(kids[i]->object(), n.layout, childClipped, childClip, sortOrder, inCanvas);
}

// --- hit-testing ---------------------------------------------------------------------

UiSystem::Hit UiSystem::hitAt(Vec2 p) {
    if (dirty_) refresh();
    Hit h;
    if (world_.ads().overlayKind() != AdKind::None) return h;   // the ad covers every widget
    // Backwards, since the node drawn last lies on top. The first that catches the point ends the
    // search, even when neither it nor a parent holds a control: a plain image with raycastTarget
    // blocks a button beneath it.
    for (size_t i = nodes_.size(); i-- > 0;) {
        const Node& n = nodes_[i];
        bool catches = (n.image && n.image->raycastTarget) || (n.text && n.text->raycastTarget) || n.button ||
                       n.slider || n.scrollbar || n.scroll;
        if (!catches) continue;
        if (n.clipped && !n.clip.contains(p)) continue;
        if (!n.layout.containsScreenPoint(p)) continue;
        h.object = n.object;
        break;
    }
    if (!h.object) return h;
    // The nearest enabled control at or above what was hit takes the finger.
    for (const Transform* t = &h.object->transform(); t; t = t->parent()) {
        // Control and scroll view are sought separately, so a button inside a scroll view reports
        // both: it is pressed first and may lose the finger to the view later. A control that is
        // enabled but not interactable still ends the search for one, so a control above it is not
        // pressed in its place; callers then turn it down through controlUsable().
        Object& o = t->object();
        if (h.grab == Grab::None) {
            if (enabledOn<Button>(o)) h.grab = Grab::Button;
            else if (enabledOn<Slider>(o)) h.grab = Grab::Slider;
            else if (enabledOn<Scrollbar>(o)) h.grab = Grab::Scrollbar;
            if (h.grab != Grab::None) h.control = &o;
        }
        if (!h.scroll && enabledOn<ScrollRect>(o)) h.scroll = &o;
        if (h.grab != Grab::None && h.scroll) break;
    }
    return h;
}

Object* UiSystem::hitTest(Vec2 p) {
    refresh();
    return hitAt(p).object;
}

bool UiSystem::controlUsable(Object* o, Grab g) const {
    if (!o || !o->activeInHierarchy()) return false;
    switch (g) {
        case Grab::Button: {
            auto* b = enabledOn<Button>(*o);
            return b && b->interactable;
        }
        case Grab::Slider: {
            auto* s = enabledOn<Slider>(*o);
            return s && s->interactable;
        }
        case Grab::Scrollbar: {
            auto* s = enabledOn<Scrollbar>(*o);
            return s && s->interactable;
        }
        case Grab::Scroll: return enabledOn<ScrollRect>(*o) != nullptr;
        case Grab::None: return false;
    }
    return false;
}

// --- fingers -------------------------------------------------------------------------

UiSystem::Finger* UiSystem::finger(int id, bool synthetic) {
    for (auto& f : fingers_)
        if (f.id == id && f.synthetic == synthetic) return &f;
    return nullptr;
}

void UiSystem::fingerDown(Finger& f, Vec2 p) {
    Hit h = hitAt(p);
    f.down = f.last = p;
    f.grab = Grab::None;
    f.target.reset();
    // The scroll view is remembered before the control is checked, so a drag that starts on bare
    // content, or on a button that cannot be used, still scrolls.
    f.scroll.reset(h.scroll);
    if (!h.control || !controlUsable(h.control, h.grab)) return;
    f.grab = h.grab;
    f.target.reset(h.control);
    switch (h.grab) {
        case Grab::Button: {
            Button* b = h.control->get<Button>();
            // Only the first finger sends onPress. With two fingers on one button the count goes
            // 1, 2, 1, 0, and releaseControl() sends onRelease when it reaches 0.
            if (b->fingers_++ == 0) {
                dirty_ = true;
                invokeBindings(b->onPress);
            }
            break;
        }
        case Grab::Slider:
        case Grab::Scrollbar: dragValue(f, p); break;
        default: break;
    }
}

void UiSystem::dragValue(Finger& f, Vec2 p) {
    Object* o = f.target.get();
    if (!o) return;
    UiLayout l = layoutOf(*o);
    Vec2 local;
    if (!l.toLocal(p, local)) return;
    const Rect& r = l.rect;
    auto along = [&](UiDirection d) {
        // A rectangle without width counts as 0 in place of a division by zero, and likewise for
        // height. With a width of 200, a finger 50 from the left edge gives 0.25, or 0.75 when the
        // control runs right to left.
        float tx = r.width() > 0 ? (local.x - r.min.x) / r.width() : 0.f;
        float ty = r.height() > 0 ? (local.y - r.min.y) / r.height() : 0.f;
        switch (d) {
            case UiDirection::LeftToRight: return clamp01(tx);
            case UiDirection::RightToLeft: return clamp01(1 - tx);
            case UiDirection::BottomToTop: return clamp01(ty);
            case UiDirection::TopToBottom: return clamp01(1 - ty);
        }
        return 0.f;
    };
    dirty_ = true;
    if (f.grab == Grab::Slider) {
        Slider* s = o->get<Slider>();
        s->setNormalizedValue(along(s->direction()));
    } else if (f.grab == Grab::Scrollbar) {
        Scrollbar* s = o->get<Scrollbar>();
        float t = along(s->direction());
        // The handle's centre follows the finger.
        float span = 1 - s->size();
        // With a handle of 0.2 the centre can run from 0.1 to 0.9: a finger at 0.1 gives 0, one at
        // 0.5 gives 0.4 / 0.8 = 0.5, and one at 0.9 gives 1. A handle that fills the track leaves
        // no span to divide by, and the value is 0.
        s->setValue(span > 0 ? (t - s->size() * 0.5f) / span : 0.f);
    }
}

void UiSystem::fingerMove(Finger& f, Vec2 p) {
    Vec2 from = f.last;
    f.last = p;
    if (f.grab == Grab::Slider || f.grab == Grab::Scrollbar) {
        if (controlUsable(f.target.get(), f.grab))
            dragValue(f, p);
        else
            f.grab = Grab::None;
        return;
    }
    Object* sv = f.scroll.get();
    if (!sv || !controlUsable(sv, Grab::Scroll)) return;
    ScrollRect* s = sv->get<ScrollRect>();
    if (f.grab != Grab::Scroll) {
        // The view takes the finger once it has travelled far enough along a free axis.
        UiLayout l = layoutOf(*sv);
        UiAffine inv;
        if (!l.toScreen.inverse(inv)) return;
        // Only the linear part applies, as this is a difference and not a point. The threshold is
        // thus measured in the view's own space: where toScreen doubles sizes, 24 on the screen
        // make 12 here. A locked axis counts as 0 below, so a sideways swipe over a vertical list
        // leaves its button pressed.
        Vec2 d = inv.applyLinear(p - f.down);
        float travel = std::max(s->horizontal ? std::fabs(d.x) : 0.f, s->vertical ? std::fabs(d.y) : 0.f);
        if (travel < kDragThreshold) return;
        // This comes before the new grab and target are set, because releaseControl() reads the
        // old ones and clears both. The button gets no click.
        if (f.grab == Grab::Button) releaseControl(f, false, p);
        f.grab = Grab::Scroll;
        f.target.reset(sv);
        // The first step is measured from where the finger went down, so the content catches up
        // with the travel spent on reaching the threshold.
        from = f.down;
    }
    RectTransform* content = s->content.get();
    if (!content) return;
    // The move in the content's parent space.
    const Transform* parent = content->transform().parent();
    UiLayout pl = parent ? layoutOf(parent->object()) : screenLayout(canvasSize());
    UiAffine inv;
    if (!pl.toScreen.inverse(inv)) return;
    Vec2 d = inv.applyLinear(p - from);
    if (s->horizontal) content->anchoredPosition.x += d.x;
    if (s->vertical) content->anchoredPosition.y += d.y;
    dirty_ = true;
}

void UiSystem::releaseControl(Finger& f, bool click, Vec2 p) {
    // Grab and target are cleared before any binding runs, so an operation that calls release() on
    // this button finds this finger no longer holding it.
    Grab g = f.grab;
    f.grab = Grab::None;
    Object* o = f.target.get();
    f.target.reset();
    if (g != Grab::Button || !o) return;
    Button* b = o->get<Button>();
    if (!b || b->fingers_ == 0) return;
    if (--b->fingers_ > 0) return;   // another finger still holds it
    // Whether the finger lifts over the button is decided before anyone reacts.
    bool clicks = click && controlUsable(o, Grab::Button) && hitAt(p).control == o;
    dirty_ = true;
    invokeBindings(b->onRelease);
    if (clicks) invokeBindings(b->onClick);
}

void UiSystem::fingerUp(Finger& f, Vec2 p, bool canClick) {
    f.last = p;
    if (f.grab == Grab::Button) releaseControl(f, canClick, p);
    dropFinger(f);
}

void UiSystem::dropFinger(Finger& f) {
    size_t i = size_t(&f - fingers_.data());
    if (i >= fingers_.size()) return;
    // The last finger moves into the gap, so afterwards the reference names another finger or
    // none. Loops that go on after dropping one run from the back: the finger moved in has been
    // visited already.
    fingers_[i] = fingers_.back();
    fingers_.pop_back();
}

UiSystem::AdScreen UiSystem::adScreen() const {
    AdScreen a;
    a.kind = world_.ads().overlayKind();
    if (!a.showing()) return a;
    // Until adInput() has stamped the start, adSince_ is negative and the whole countdown shows as
    // left. With a start of 10 and a time of 12, two seconds are gone.
    double since = adSince_ < 0 ? world_.unscaledTime() : adSince_;
    a.secondsLeft = std::max(0.f, kAdSeconds - float(world_.unscaledTime() - since));
    Vec2 c = canvasSize();
    a.close = Rect{{c.x - 110, c.y - 110}, {c.x - 20, c.y - 20}};
    a.watched = Rect{{c.x * 0.5f - 200, 90}, {c.x * 0.5f + 200, 190}};
    return a;
}

// While an ad is on screen fingers go to its controls only. True when one is.
bool UiSystem::adInput(const Input& input) {
    AdsService& ads = world_.ads();
    if (ads.overlayKind() == AdKind::None) {
        adSince_ = -1;
        return false;
    }
    if (adSince_ < 0) {
        adSince_ = world_.unscaledTime();
        // Controls held when the ad went up let go without a click, and the fingers on
        // the screen then stay with the ad until they lift.
        for (size_t i = fingers_.size(); i-- > 0;) fingerUp(fingers_[i], fingers_[i].last, false);
        for (const Touch& t : input.touches()) adFingers_.push_back(t.id);
    }
    AdScreen a = adScreen();
    for (const Touch& t : input.touches()) {
        // Only a new touch works the ad's controls; a finger that slides onto them does nothing.
        // Its id is noted before the controls are tried, so the finger that closes the ad stays
        // listed, and processInput() passes it over until it lifts: it does not press a widget
        // underneath.
        if (t.phase != TouchPhase::Began) continue;
        if (std::find(adFingers_.begin(), adFingers_.end(), t.id) == adFingers_.end()) adFingers_.push_back(t.id);
        Vec2 p = toReference(t.position);
        if (a.close.contains(p)) {
            ads.finishOverlay(false);
            return true;
        }
        if (a.finished() && a.watched.contains(p)) {
            ads.finishOverlay(true);
            return true;
        }
    }
    return true;
}

void UiSystem::processInput(const Input& input) {
    navigate(input);
    // No finger down, none held and none on an ad: nothing to hit-test, so no layout now
    // (the next hit test or drawing lays the widgets out).
    if (input.touches().empty() && fingers_.empty() && adFingers_.empty()) {
        // What the nodes hold may be out of date by the next hit test, so they are marked for a
        // new layout. adInput() still has to run, to stamp the start of a new ad or clear that of
        // the last.
        dirty_ = true;
        adInput(input);
        return;
    }
    refresh();
    // Touches that began on an ad stay with it until they end.
    for (size_t i = adFingers_.size(); i-- > 0;) {
        bool live = false;
        for (const Touch& t : input.touches())
            if (t.id == adFingers_[i]) live = true;   // an ended one still counts this frame
        if (!live) adFingers_.erase(adFingers_.begin() + long(i));
    }
    if (adInput(input)) return;
    // Tool fingers count as seen from the start: no touch reports them, and the loop for vanished
    // fingers below would release them.
    for (auto& f : fingers_) f.seen = f.synthetic;
    for (const Touch& t : input.touches()) {
        if (std::find(adFingers_.begin(), adFingers_.end(), t.id) != adFingers_.end()) continue;
        Vec2 p = toReference(t.position);
        bool ends = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        Finger* f = finger(t.id, false);
        if (f && t.phase == TouchPhase::Began) {
            // Lifted and put down again between two frames.
            fingerUp(*f, f->last, true);
            f = nullptr;
        }
        if (!f) {
            fingers_.push_back(Finger{});
            f = &fingers_.back();
            f->id = t.id;
            fingerDown(*f, p);
            // Looked up again, because a binding run by fingerDown() may press another control,
            // and a growing fingers_ moves its elements.
            f = finger(t.id, false);
        } else if (!(p == f->last)) {
            fingerMove(*f, p);
        }
        if (!f) continue;
        f->seen = true;
        // A tap that began and ended between two frames may arrive as one ended touch: it went
        // down just above and lifts here, so it still clicks. A cancelled touch releases without a
        // click.
        if (ends) fingerUp(*f, p, t.phase == TouchPhase::Ended);
    }
    // Fingers that vanished without an end (focus lost) release without a click.
    for (size_t i = fingers_.size(); i-- > 0;)
        if (!fingers_[i].seen) fingerUp(fingers_[i], fingers_[i].last, false);
    // A held button that went away lets go.
    for (size_t i = fingers_.size(); i-- > 0;) {
        Finger& f = fingers_[i];
        if (f.grab != Grab::Button || controlUsable(f.target.get(), Grab::Button)) continue;
        releaseControl(f, false, f.last);
        if (f.synthetic) dropFinger(f);   // a tool's finger has nothing left to lift
    }
}

// --- tools ---------------------------------------------------------------------------

bool UiSystem::press(Object& control) {
    refresh();
    if (!control.activeInHierarchy()) return false;
    for (const auto& f : fingers_)
        if (f.synthetic && f.target.get() == &control) return false;   // already held
    UiLayout l = layoutOf(control);
    Vec2 p = l.toScreen.apply(l.rect.center());
    Hit h = hitAt(p);
    // A tool's press passes the same hit test as a finger, so a control that is covered, clipped
    // away at its centre or not interactable refuses it.
    if (h.control != &control || !controlUsable(h.control, h.grab)) return false;
    Finger nf;
    nf.id = --nextSynthetic_;
    nf.synthetic = true;
    fingers_.push_back(nf);
    fingerDown(fingers_.back(), p);
    return true;
}

bool UiSystem::release(Object& control) {
    refresh();
    for (auto& f : fingers_)
        if (f.synthetic && f.target.get() == &control) {
            // fingerUp() drops this finger from the list being walked, so the loop must end here.
            fingerUp(f, f.last, true);
            return true;
        }
    return false;
}

bool UiSystem::click(Object& control) { return press(control) && release(control); }

bool UiSystem::slide(Object& control, float value) {
    refresh();
    if (!control.activeInHierarchy()) return false;
    UiLayout l = layoutOf(control);
    Hit h = hitAt(l.toScreen.apply(l.rect.center()));
    if (h.control != &control || !controlUsable(h.control, h.grab)) return false;
    if (h.grab == Grab::Slider) {
        control.get<Slider>()->setValue(value);
    } else if (h.grab == Grab::Scrollbar) {
        control.get<Scrollbar>()->setValue(value);
    } else {
        return false;
    }
    dirty_ = true;
    return true;
}

// --- gamepad navigation --------------------------------------------------------------

namespace {
Vec2 centreOf(const UiLayout& l) { return l.toScreen.apply(l.rect.center()); }
}  // namespace

bool UiSystem::focusable(Object& o) {
    // A scrollbar alone comes out as Grab::None, which controlUsable() refuses, so the focus goes
    // to buttons and sliders only.
    Grab g = enabledOn<Button>(o) ? Grab::Button : enabledOn<Slider>(o) ? Grab::Slider : Grab::None;
    if (!controlUsable(&o, g)) return false;
    return hitAt(centreOf(layoutOf(o))).control == &o;   // not covered, not scrolled away
}

Object* UiSystem::focused() const {
    // Hidden or disabled since the last frame: gone already (the next frame drops it).
    Object* f = focus_.get();
    if (!f) return nullptr;
    Grab g = enabledOn<Button>(*f) ? Grab::Button : enabledOn<Slider>(*f) ? Grab::Slider : Grab::None;
    return controlUsable(f, g) ? f : nullptr;
}

// The control nearest the focus along `dir`, counting sideways distance twice so the move
// keeps to its row or column. With no focus, the topmost control drawn: the panel opened
// last is drawn over what it covers.
Object* UiSystem::focusToward(Vec2 dir) {
    refresh();
    Object* from = focus_.get();
    std::vector<Object*> controls;
    for (const Node& n : nodes_)
        if ((n.button || n.slider) && n.object != from) controls.push_back(n.object);
    if (!from) {
        for (size_t i = controls.size(); i-- > 0;)
            if (focusable(*controls[i])) return controls[i];
        return nullptr;
    }
    Vec2 origin = centreOf(layoutOf(*from));
    Object* best = nullptr;
    float bestScore = 0;
    for (Object* o : controls) {
        if (!focusable(*o)) continue;
        Vec2 d = centreOf(layoutOf(*o)) - origin;
        // The direction is a unit vector along one axis, so the dot product is the distance ahead
        // and the cross product the distance aside. Moving right, a control 100 ahead and 10 aside
        // scores 120 and beats one 90 ahead and 40 aside, which scores 170. One less than 1 ahead
        // is level with the focus or behind it and is passed over.
        float along = d.x * dir.x + d.y * dir.y;
        float side = std::fabs(d.x * dir.y - d.y * dir.x);
        if (along < 1) continue;
        float score = along + 2 * side;
        if (!best || score < bestScore) {
            best = o;
            bestScore = score;
        }
    }
    return best;
}

void UiSystem::stepSlider(Slider& s, float sign) {
    float span = s.maxValue() - s.minValue();
    // A tenth of the range: 0 to 50 moves by 5. Whole numbers step by at least 1, or a range of 0
    // to 4 would round 0.4 down to 0 and never move.
    float step = s.wholeNumbers() ? std::max(1.f, std::round(span / 10)) : span / 10;
    s.setValue(s.value() + sign * step);
    dirty_ = true;
}

void UiSystem::letGoOfFocus() {
    if (Object* held = focusHeld_.get()) release(*held);
    focusHeld_.reset();
}

void UiSystem::navigate(const Input& input) {
    if (world_.ads().overlayKind() != AdKind::None) {
        // With the ad already up hitAt() finds no control, so a button held by the pad gets its
        // onRelease but no onClick.
        letGoOfFocus();
        focus_.reset();
        // B is the ad's close control, A its "watched" one once the countdown has run.
        if (input.padPressed(PadButton::B))
            world_.ads().finishOverlay(false);
        else if (input.padPressed(PadButton::A) && adScreen().finished())
            world_.ads().finishOverlay(true);
        return;
    }
    if (Object* f = focus_.get(); f && !focusable(*f)) {
        letGoOfFocus();
        focus_.reset();
    }
    auto pressed = [&](PadButton b, Key k) { return input.padPressed(b) || input.pressed(k); };
    Vec2 dir{0, 0};
    if (pressed(PadButton::DpadUp, Key::Up)) dir = {0, 1};
    else if (pressed(PadButton::DpadDown, Key::Down)) dir = {0, -1};
    else if (pressed(PadButton::DpadLeft, Key::Left)) dir = {-1, 0};
    else if (pressed(PadButton::DpadRight, Key::Right)) dir = {1, 0};
    if (dir.x != 0 || dir.y != 0) {
        // Left and right change a focused slider, whichever way it runs; up and down leave it for
        // another control.
        Slider* s = focus_.get() ? enabledOn<Slider>(*focus_.get()) : nullptr;
        if (s && dir.x != 0) {
            stepSlider(*s, dir.x);
        } else if (Object* next = focusToward(dir)) {
            letGoOfFocus();
            focus_.reset(next);
            dirty_ = true;
        }
    }
    Object* f = focus_.get();
    bool activate = input.padPressed(PadButton::A) || input.pressed(Key::Return);
    bool letGo = input.padReleased(PadButton::A) || input.released(Key::Return);
    bool stillHeld = input.padHeld(PadButton::A) || input.held(Key::Return);
    // Letting go comes before pressing, so a key lifted and pressed again within one frame ends
    // the old press and starts a new one. A key pressed and lifted within one frame presses now,
    // and the next frame lets go because it is no longer held.
    if (focusHeld_ && (letGo || !stillHeld)) letGoOfFocus();
    if (f && activate && !focusHeld_ && enabledOn<Button>(*f) && press(*f)) focusHeld_.reset(f);
}

// --- bindings ------------------------------------------------------------------------

namespace {
template <class ArgOf> void invokeEach(const Bindings& bindings, ArgOf arg) {
    // Index loop: an operation may append to the list it was called from.
    for (size_t i = 0; i < bindings.size(); ++i) {
        const Binding& b = bindings[i];
        Object* o = b.target.get();
        // A binding whose target is gone, or lacks the named component or operation, is passed
        // over and the rest still run.
        if (!o) continue;
        Component* c = o->getByClass(b.className);
        if (!c) continue;
        if (const OpInfo* op = c->classInfo().op(b.operation)) op->invoke(c, arg(b, *op));
    }
}
}  // namespace

void invokeBindings(const Bindings& bindings) {
    invokeEach(bindings, [](const Binding& b, const OpInfo&) -> const Value& { return b.argument; });
}

void invokeBindings(const Bindings& bindings, float value) {
    invokeEach(bindings, [value](const Binding& b, const OpInfo& op) -> Value {
        // An operation that takes a float gets the value passed in; the others get the argument
        // stored in the binding.
        return op.arg == ArgKind::Float ? Value(value) : b.argument;
    });
}

}  // namespace eng
