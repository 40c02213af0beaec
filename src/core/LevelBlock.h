#pragma once
// One cell of a level. JSON: a record of the fields below; absent fields keep their defaults, so an
// ordinary cell is {} (see resources/README.md for the compact row form of a level's Blocks).
#include <string>
#include <string_view>
#include <vector>

#include "core/EditorTemplateInfo.h"
#include "core/Enums.h"
#include "core/TemplateRef.h"
#include "core/TexPos.h"
#include "engine/Math.h"

namespace tapfall {

struct LevelBlock {
    // An ordinary cell by default, so that a plain list of {} is a full board.
    BlocksTypes type = BlocksTypes::Square;
    TemplateRef template_;  // JSON "template": the preset item (Item) or the overlay (Overlap)
    int color = 0;          // colour of a preset item
    std::string icon;       // editor picture (sprite name)
    int layer = 0;          // starting layer of a layered preset item
    TemplateRef overlapBlockObject;  // overlay over a preset item; may be empty
    std::vector<TexPos> layers;      // editor pictures of the layers
    engine::Vec2Int size{1, 1};      // footprint in cells
    EditorIconTypes secondClick = EditorIconTypes::None;
    bool rotate = false;  // the preset item is turned by -90 degrees about z when it is made

    LevelBlock() = default;
    // The editor's way to fill a cell: the template's info (when a template is given) supplies the
    // second-click behaviour and, for a layered block, the layer pictures.
    LevelBlock(BlocksTypes type, TemplateRef tmpl, std::string icon, engine::Vec2Int size, int color,
               const EditorTemplateInfo* templateInfo = nullptr);

    bool operator==(const LevelBlock&) const = default;

    // ---- level editor ----
    // Cycles layer through 0 .. layers.size() + 1; nothing without layer pictures.
    void ChangeLayer();
    struct Picture {
        std::string sprite;
        engine::Vec3 rotation;  // non-zero: the editor shows the picture turned
        bool operator==(const Picture&) const = default;
    };
    // The cell's icon, the first layer - 1 layer pictures, then overlayIcon when the cell has an overlay.
    std::vector<Picture> GetTextures(std::string_view overlayIcon = {}) const;
    // A copy that starts on layer 0.
    LevelBlock Clone() const;
    void Rotate() { rotate = !rotate; }

    template <class V>
    static void Describe(V& v) {
        v("type", &LevelBlock::type);
        v("template", &LevelBlock::template_);
        v("color", &LevelBlock::color);
        v("icon", &LevelBlock::icon);
        v("layer", &LevelBlock::layer);
        v("overlapBlockObject", &LevelBlock::overlapBlockObject);
        v("layers", &LevelBlock::layers);
        v("size", &LevelBlock::size);
        v("secondClick", &LevelBlock::secondClick);
        v("rotate", &LevelBlock::rotate);
    }
};

}  // namespace tapfall
