// A rectangle of whole pixels, origin at a picture's corner: where a picture sits in an atlas.
#pragma once

namespace eng {

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    constexpr bool empty() const { return width <= 0 || height <= 0; }
    constexpr bool operator==(const PixelRect&) const = default;
};

}  // namespace eng
