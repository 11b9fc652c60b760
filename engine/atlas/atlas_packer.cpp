// Rectangle packing on stb_rect_pack (skyline, best fit). Only sizes are handled: the
// packer needs one node per pixel column of the atlas, never the atlas's pixels.
#include <climits>
#include <vector>

#include "engine/atlas.h"

#define STBRP_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>

namespace eng {

bool packAtlas(const std::vector<PixelSize>& sizes, int padding, int maxSize, std::vector<PixelRect>& out) {
    out.assign(sizes.size(), PixelRect{});
    if (sizes.empty()) return true;
    if (maxSize <= 0 || padding < 0 || maxSize > INT_MAX - padding) return false;
    // Each picture takes its padding on its right and top; the atlas grows by one padding
    // so that a picture may still end flush with the far edges.
    const int side = maxSize + padding;
    std::vector<stbrp_rect> rects(sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        const PixelSize s = sizes[i];
        const bool usable = s.width > 0 && s.height > 0 && s.width <= maxSize && s.height <= maxSize;
        rects[i].id = int(i);
        rects[i].w = usable ? s.width + padding : side + 1;   // too big: never placed
        rects[i].h = usable ? s.height + padding : side + 1;
    }
    stbrp_context context;
    std::vector<stbrp_node> nodes(static_cast<size_t>(side));
    stbrp_init_target(&context, side, side, nodes.data(), side);
    stbrp_pack_rects(&context, rects.data(), int(rects.size()));
    bool all = true;
    for (const stbrp_rect& r : rects) {
        if (!r.was_packed) {
            all = false;
            continue;
        }
        const PixelSize s = sizes[size_t(r.id)];
        out[size_t(r.id)] = PixelRect{r.x, r.y, s.width, s.height};
    }
    return all;
}

}  // namespace eng
