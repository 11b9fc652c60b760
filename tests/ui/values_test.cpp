// Slider and scroll-bar value rules, event bindings with their arguments, and a scroll
// view taking a finger over from a button.
#include "ui_fixture.h"

using namespace eng;
using Events = std::vector<std::string>;

namespace {

// Drives sliders, bindings and scrolling widgets on one canvas and reads back what they announce.
// A slider change leaves by two routes: the binding calls level on the Recorder, whose text take()
// returns, and the listener appends the raw float to heard. take() empties its list but heard
// keeps growing, so a test clears or measures it before the step it checks.
struct Values : UiWorld {
    Values() {
        controls = &world.createObject("Controls");
        controls->add<Recorder>();
        Object& c = canvas("Canvas");
        sliderObject = &widget("Slider", &c.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 40});
        slider = &sliderObject->add<Slider>();
        slider->onValueChanged.push_back({controls, "Recorder", "level", Value(0.f)});
        slider->addListener([this](float v) { heard.push_back(v); });
    }
    Binding bind(const char* op, Value arg) { return Binding{controls, "Recorder", op, std::move(arg)}; }
    Object* controls = nullptr;
    Object* sliderObject = nullptr;
    Slider* slider = nullptr;
    std::vector<float> heard;
};

TEST_F(Values, SliderNotifiesOnlyWhenTheClampedValueChanges) {
    struct Step {
        float set;
        float want;
        bool notifies;
    };
    // Each step starts from the value the one before left, so the order matters: 7 clamps to 1 and
    // notifies, then 2 also clamps to 1 and stays silent.
    const Step steps[] = {
        {0.5f, 0.5f, true}, {0.5f, 0.5f, false},   // same value: silent
        {7.f, 1.f, true},   {2.f, 1.f, false},     // clamped to the maximum, then no change
        {-3.f, 0.f, true},  {0.f, 0.f, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.set);
        size_t before = heard.size();
        take();
        slider->setValue(s.set);
        EXPECT_FLOAT_EQ(slider->value(), s.want);
        EXPECT_EQ(heard.size(), before + (s.notifies ? 1 : 0));
        EXPECT_EQ(take().size(), s.notifies ? 1u : 0u);
    }
}

TEST_F(Values, ChangingTheRangeReclampsTheValue) {
    slider->setMaxValue(100);
    slider->setValue(80);
    take();
    heard.clear();
    slider->setMaxValue(120);   // value inside: nothing to tell
    EXPECT_TRUE(heard.empty());
    slider->setMaxValue(50);    // the distance bar shrinking under its value
    EXPECT_FLOAT_EQ(slider->value(), 50);
    // With min 60 and max 50 the limits act as 50 to 60, so 50 still lies inside and nothing is
    // announced.
    slider->setMinValue(60);    // the range now sits above the value
    EXPECT_FLOAT_EQ(slider->value(), 50);   // min above max reads as the range swapped
    // The limits are in order again, 60 to 200, and 50 is lifted to 60, which does notify.
    slider->setMaxValue(200);
    EXPECT_FLOAT_EQ(slider->value(), 60);
    EXPECT_EQ(heard, (std::vector<float>{50, 60}));
    EXPECT_EQ(take(), (Events{"level 50.0", "level 60.0"}));
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0);

    slider->setWholeNumbers(true);
    slider->setValue(70.4f);
    EXPECT_FLOAT_EQ(slider->value(), 70);
    // Moves the value to 90 but calls no listener, so the last one heard below is still the
    // rounded 70.
    slider->setValueWithoutNotify(90);
    EXPECT_FLOAT_EQ(slider->value(), 90);
    EXPECT_EQ(heard.back(), 70);
}

TEST_F(Values, BindingsPassTheirArgumentsOrTheNewValue) {
    // The last two bindings have no target or name a class the target lacks; both are skipped
    // without an event.
    Bindings b = {bind("throttle", true), bind("reverse", false), bind("level", 0.75f), bind("step", 3),
                  bind("ping", Value()), bind("say", std::string("olá")), Binding{nullptr, "Recorder", "ping", {}},
                  Binding{controls, "Missing", "ping", {}}};
    invokeBindings(b);
    EXPECT_EQ(take(), (Events{"throttle true", "reverse false", "level 0.75", "step 3", "ping", "olá"}));
    // A passed value replaces only the float argument, 0.75 becoming 0.50; the bool, int and text
    // bindings keep their own and ping still gets none.
    invokeBindings(b, 0.5f);
    EXPECT_EQ(take(), (Events{"throttle true", "reverse false", "level 0.50", "step 3", "ping", "olá"}));
}

TEST_F(Values, CopiesDoNotShareListenersOrPresses) {
    Object* copy = world.instantiate(*sliderObject, sliderObject->transform().parent());
    ASSERT_TRUE(copy);
    heard.clear();
    take();
    copy->get<Slider>()->setValue(0.9f);
    EXPECT_TRUE(heard.empty());                       // the listener stayed with the original
    EXPECT_EQ(take(), (Events{"level 0.90"}));        // scene bindings travel with the copy
}

TEST_F(Values, ScrollBarFollowsTheFingerAndNotifies) {
    Object& bar = widget("Bar", &world.find("Canvas")->transform(), {0, 0}, {0, 0}, {0, 0}, {500, 20}, {0, 0});
    auto& s = bar.add<Scrollbar>();
    // The handle covers 0.2 of 500, so 100, leaving 400 of travel. Centred under a finger at 250
    // it starts at 200, and 200 / 400 gives 0.5; at 10 it would start at -40 and is held at 0.
    s.setSize(0.2f);
    s.onValueChanged.push_back(bind("level", 0.f));
    down(1, {250, 10});   // the track's middle: the handle centred there
    frame();
    EXPECT_NEAR(s.value(), 0.5f, 1e-5);
    move(1, {10, 10});
    frame();
    EXPECT_FLOAT_EQ(s.value(), 0);
    up(1);
    frame();
    EXPECT_EQ(take(), (Events{"level 0.50", "level 0.00"}));
}

TEST_F(Values, AScrollViewTakesTheFingerFromAButtonOnceItDrags) {
    Object& c = *world.find("Canvas");
    Object& view = widget("View", &c.transform(), {0, 0}, {0, 0}, {0, 0}, {600, 200}, {0, 0});
    auto& scroll = view.add<ScrollRect>();
    Object& content = widget("Content", &view.transform(), {0, 0}, {0, 0}, {0, 0}, {1800, 200}, {0, 0});
    scroll.content = content.get<RectTransform>();
    Object& button = widget("Level_01", &content.transform(), {0, 0}, {0, 0}, {100, 0}, {200, 200}, {0, 0});
    button.add<Image>();
    auto& b = button.add<Button>();
    b.onPress.push_back(bind("throttle", true));
    b.onRelease.push_back(bind("throttle", false));
    b.onClick.push_back(bind("say", std::string("click")));

    // A small wobble stays a tap.
    down(1, {200, 100});
    frame();
    move(1, {205, 100});
    frame();
    up(1);
    frame();
    EXPECT_EQ(take(), (Events{"throttle true", "throttle false", "click"}));
    EXPECT_FLOAT_EQ(content.get<RectTransform>()->anchoredPosition.x, 0);

    // A real drag releases the button without a click and moves the content with the finger.
    down(1, {200, 100});
    frame();
    move(1, {260, 130});
    frame();
    EXPECT_EQ(take(), (Events{"throttle true", "throttle false"}));
    EXPECT_FLOAT_EQ(content.get<RectTransform>()->anchoredPosition.x, 60);
    EXPECT_FLOAT_EQ(content.get<RectTransform>()->anchoredPosition.y, 0);   // horizontal only
    // 40 left of where the finger went down at 200, hence -40: the offset follows the whole drag,
    // including the part before the scroll view took over.
    move(1, {160, 130});
    frame();
    EXPECT_FLOAT_EQ(content.get<RectTransform>()->anchoredPosition.x, -40);
    // The button was already released when the drag began, so lifting the finger adds no second
    // release and no click.
    up(1);
    frame();
    EXPECT_EQ(take(), Events{});
}

}  // namespace
