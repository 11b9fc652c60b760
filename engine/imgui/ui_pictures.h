// The Image pictures drawn from ImGui primitives into an axis-aligned box of pixels.
#pragma once

#include <imgui.h>

#include <string_view>

#include "engine/math.h"

namespace eng::uidraw {

ImU32 toU32(Color c);
Color lighten(Color c, float t);   // towards white, alpha kept
Color darken(Color c, float t);    // towards black, alpha kept
Color times(Color a, Color b);

// `unit`: window pixels per reference pixel (line widths and shadows scale with it).
void drawPicture(ImDrawList* dl, std::string_view picture, ImVec2 min, ImVec2 max, Color color, float unit);

// Shared by sliders and scroll bars: a rounded box with a top-to-bottom gradient.
void gradientBox(ImDrawList* dl, ImVec2 min, ImVec2 max, float rounding, Color top, Color bottom);
void softShadow(ImDrawList* dl, ImVec2 min, ImVec2 max, float rounding, Color color, float spread);

}  // namespace eng::uidraw
