#pragma once
// One look of a block: a sprite per colour. In a template either a list of sprite names or
// {"sprites": [...]}; an empty list shows nothing.
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Sprite.h"

namespace tapfall {

struct SpriteIcon {
    std::vector<engine::SpriteRef> sprites;  // indexed by colour

    // The sprite for a colour (the last one stands for higher colours), or null when there is none.
    engine::SpriteRef ForColor(int color) const;
};

void TemplateReadValue(const engine::JsonReader& r, SpriteIcon& out, engine::TemplateContext& ctx);

}  // namespace tapfall
