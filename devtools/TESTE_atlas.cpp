/*
 * Collects the texture sizes at start, lets the packer fill rects, then logs the textures that got
 * no place.
 */
#include "devtools/TESTE_atlas.h"

#include <string>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/world.h"

FG_SCRIPT(TESTE) {
    c.field("atlasTextures", &TESTE::atlasTextures).field("rects", &TESTE::rects);
}

namespace {
constexpr int kAtlasSide = 8192;
constexpr int kPadding = 2;
}  // namespace

void TESTE::onStart() {
    std::vector<eng::PixelSize> sizes;
    sizes.reserve(atlasTextures.size());
    // An unset texture still gets an entry, 0 x 0, so that rects[i] keeps matching
    // atlasTextures[i].
    for (const auto& t : atlasTextures) sizes.push_back(t ? eng::PixelSize{t->width, t->height} : eng::PixelSize{});
    if (eng::packAtlas(sizes, kPadding, kAtlasSide, rects)) return;
    // The packer also fails on an unset texture's 0 x 0 entry; that one is not logged, having no
    // name to report.
    for (size_t i = 0; i < rects.size(); ++i)
        if (rects[i].empty() && atlasTextures[i])
            world().log().write("TESTE: '" + atlasTextures[i]->object().name() + "' does not fit in the " +
                                std::to_string(kAtlasSide) + " x " + std::to_string(kAtlasSide) + " atlas");
}
