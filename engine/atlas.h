// Texture atlases. A texture here is a named picture size: an object carrying a Texture
// component, its name the picture's, `width` x `height` its pixels. The host holds no
// pixels for it, so packing works on sizes alone and its result is a list of rectangles.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/pixel_rect.h"
#include "engine/registry.h"

namespace eng {

class Texture final : public Component {
public:
    int width = 64;
    int height = 64;
    static void describe(ClassBuilder<Texture>& c);
};

struct PixelSize {
    int width = 0, height = 0;
};

// Packs pictures of `sizes` into a square atlas of at most `maxSize` pixels a side,
// `padding` pixels apart. `out` gets one rectangle per size, in order; a picture that
// does not fit gets an empty rectangle. True when every picture fits.
bool packAtlas(const std::vector<PixelSize>& sizes, int padding, int maxSize, std::vector<PixelRect>& out);

}  // namespace eng
