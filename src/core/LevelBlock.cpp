/*
 * Fills a level cell from an editor template and turns its layer number into the pictures the
 * editor stacks. ChangeLayer steps the number that GetTextures later reads.
 */
#include "core/LevelBlock.h"

#include <algorithm>

namespace tapfall {

LevelBlock::LevelBlock(BlocksTypes type_, TemplateRef tmpl, std::string icon_, engine::Vec2Int size_, int color_,
                       const EditorTemplateInfo* templateInfo)
    : type(type_), template_(std::move(tmpl)), color(color_), icon(std::move(icon_)), size(size_) {
    if (template_ && templateInfo) {
        secondClick = templateInfo->iconType;
        layers = templateInfo->layers;
    }
}

void LevelBlock::ChangeLayer() {
    if (layers.empty()) return;
    layer = (layer + 1) % int(layers.size() + 2);
}

std::vector<LevelBlock::Picture> LevelBlock::GetTextures(std::string_view overlayIcon) const {
    std::vector<Picture> out;
    out.push_back({icon, {}});
    // Layers 0 and 1 both show the bare icon; with two layer pictures, layer 2 adds one and layer
    // 3 both. The clamp covers a layer from JSON that lies outside the list.
    int shown = std::clamp(layer - 1, 0, int(layers.size()));
    for (int i = 0; i < shown; ++i) {
        const TexPos& t = layers[size_t(i)];
        out.push_back({t.texture, t.rotation});
    }
    if (overlapBlockObject) out.push_back({std::string(overlayIcon), {}});
    return out;
}

LevelBlock LevelBlock::Clone() const {
    LevelBlock copy = *this;
    copy.layer = 0;
    return copy;
}

}  // namespace tapfall
