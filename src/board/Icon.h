#pragma once
// The bonus hint of a plain block: shows sprites[iconNum] at the block's colour, where iconNum is the
// bonus number of the block's group (0: no bonus). Usually on a child drawn over the block.
#include <vector>

#include "board/SpriteIcon.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/SpriteRenderer.h"

namespace tapfall {

class ColorComponent;
class Item;

class Icon : public engine::Component {
public:
    std::vector<SpriteIcon> sprites;  // one set per bonus number
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    engine::Ref<ColorComponent> colorComponent;  // the block's colour; the first in its parents when unset
    int iconNum = 0;
    int color = 0;
    engine::Ref<Item> item;  // the block; the first in its parents when unset

    template <class V>
    static void Describe(V& v) {
        v("sprites", &Icon::sprites);
        v("spriteRenderer", &Icon::spriteRenderer);
        v("colorComponent", &Icon::colorComponent);
        v("item", &Icon::item);
    }

    Icon() = default;
    // A copy keeps the settings, not the subscriptions.
    Icon(const Icon& o);

    void SetIcon(int num);
    void SetColor(int c);
    // The sprite for iconNum and color, or null (nothing drawn) when that set has none.
    engine::SpriteRef CurrentSprite() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Refresh();
    engine::Connection onMatch_, onColor_;
};

}  // namespace tapfall
