/*
 * Draws one sprite picked by two inputs, the item's match number and the block's colour, each
 * arriving through an event subscribed while the component is enabled, and redraws on either.
 */
#include "board/Icon.h"

#include "board/ColorComponent.h"
#include "board/Item.h"
#include "engine/GameObject.h"

namespace tapfall {

Icon::Icon(const Icon& o)
    : Component(o),
      sprites(o.sprites),
      spriteRenderer(o.spriteRenderer),
      colorComponent(o.colorComponent),
      iconNum(o.iconNum),
      color(o.color),
      item(o.item) {}

void Icon::Awake() {
    if (!spriteRenderer) spriteRenderer = GetComponent<engine::SpriteRenderer>();
    if (!colorComponent) colorComponent = GetComponentInParent<ColorComponent>();
    if (!item) item = GetComponentInParent<Item>();
}

void Icon::OnEnable() {
    // Starts from set 0, just as Item::OnEnable resets its own hintShown_ to 0.
    iconNum = 0;
    if (item) onMatch_ = item->OnMatch.Subscribe([this](int num) { SetIcon(num); });
    if (colorComponent) {
        onColor_ = colorComponent->OnColorChanged.Subscribe([this](int c) { SetColor(c); });
        // Read directly, so the first drawing has the right colour without waiting for a change
        // event.
        color = colorComponent->color;
    }
    Refresh();
}

void Icon::OnDisable() {
    onMatch_.Disconnect();
    onColor_.Disconnect();
}

void Icon::SetIcon(int num) {
    iconNum = num;
    Refresh();
}

void Icon::SetColor(int c) {
    color = c;
    Refresh();
}

engine::SpriteRef Icon::CurrentSprite() const {
    // With 3 sets, numbers 0 to 2 are valid; -1 or 3 gives null.
    if (iconNum < 0 || iconNum >= int(sprites.size())) return nullptr;
    return sprites[size_t(iconNum)].ForColor(color);
}

void Icon::Refresh() {
    if (spriteRenderer) spriteRenderer->sprite = CurrentSprite();
}

}  // namespace tapfall
