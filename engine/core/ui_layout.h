// How one widget object is placed given its parent's placement; shared by the UI system's
// walk down the hierarchy and by a RectTransform asked for its own rectangle.
#pragma once

#include "engine/ui.h"

namespace eng {

// The whole screen in reference pixels.
UiLayout screenLayout(Vec2 canvasSize);
// `topCanvas`: the object is a Canvas with no Canvas above it (it fills the screen).
// `rect`: the object's RectTransform, or null.
UiLayout placeWidget(const Object& o, const RectTransform* rect, const UiLayout& parent, bool topCanvas,
                     Vec2 canvasSize);

void registerUiClasses();

}  // namespace eng
