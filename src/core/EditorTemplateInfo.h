#pragma once
// What the level editor takes from an item's template when it puts the item in a cell: the editor
// icon, the editor's second-click behaviour, and the pictures of the layers of a layered block.
//
// Read from the template tree by these conventions (component kinds of the board's items):
//   { "type": "IconEditor", "icon": ["Obstacles/box_1", ...], "iconType": 1 }
//   { "type": "LayeredBlock", "objects": ["Layers/L1", "Layers/L2"] }  // paths from the root, each with a
//                                                                     // "SpriteRenderer" whose "sprite" is the picture
#include <string>
#include <vector>

#include "core/Enums.h"
#include "core/TexPos.h"
#include "engine/Json.h"

namespace tapfall {

struct EditorTemplateInfo {
    EditorIconTypes iconType = EditorIconTypes::None;
    std::vector<std::string> icons;  // icons[0] is the editor icon of the item's kind
    std::vector<TexPos> layers;      // empty unless the template holds a layered block

    std::string Icon() const { return icons.empty() ? std::string() : icons.front(); }

    // From an object template's JSON tree; a tree without these components gives an empty info.
    static EditorTemplateInfo FromTemplateTree(const engine::Json& tree);
};

}  // namespace tapfall
