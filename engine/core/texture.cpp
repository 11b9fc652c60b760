/*
 * Gives the class record of a texture its two sizes.
 */
#include "engine/atlas.h"

namespace eng {

void Texture::describe(ClassBuilder<Texture>& c) { c.field("width", &Texture::width).field("height", &Texture::height); }

}  // namespace eng
