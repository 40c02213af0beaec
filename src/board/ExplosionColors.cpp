/*
 * Maps an item's colour to the start colour of its particles. The jelly colour is tested first,
 * since as a negative number it would otherwise get the default.
 */
#include "board/ExplosionColors.h"

namespace tapfall {

engine::Color ExplosionColors::ColorOf(int color) const {
    if (color == kJellyColor) return jellyColor;
    if (color < 0 || color >= int(colors.size())) return defaultColor;
    return colors[size_t(color)];
}

void ExplosionColors::SetColor(int color) {
    if (ps) ps->startColor = ColorOf(color);
}

void ExplosionColors::Awake() {
    if (!ps) ps = GetComponent<engine::ParticleBurst>();
}

}  // namespace tapfall
