/*
 * Picks a sprite by colour and reads the sprite list from either template form.
 */
#include "board/SpriteIcon.h"

#include <algorithm>

namespace tapfall {

engine::SpriteRef SpriteIcon::ForColor(int color) const {
    if (sprites.empty()) return nullptr;
    // With 6 sprites, colour 999 gives index 5 and -1000 gives index 0.
    return sprites[size_t(std::clamp(color, 0, int(sprites.size()) - 1))];
}

void TemplateReadValue(const engine::JsonReader& r, SpriteIcon& out, engine::TemplateContext& ctx) {
    if (r.IsObject()) {
        r.RejectUnknown({"sprites"});
        out.sprites.clear();
        if (r.Has("sprites")) engine::TemplateRead(r["sprites"], out.sprites, ctx);
        return;
    }
    engine::TemplateRead(r, out.sprites, ctx);
}

}  // namespace tapfall
