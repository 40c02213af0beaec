/*
 * Shows the sprite for a colour number and keeps linked components on the same colour. Awake
 * collects the links; OnEnable and RandomizeColor then draw a colour and spread it through
 * ApplyToAll, which calls SetColor on each component.
 */
#include "board/ColorComponent.h"

#include <algorithm>

#include "board/ColorGenerator.h"
#include "board/ILevelContext.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace tapfall {

ColorComponent::ColorComponent(const ColorComponent& o)
    : Component(o),
      color(o.color),
      Sprites(o.Sprites),
      spriteRenderer(o.spriteRenderer),
      RandomColorOnAwake(o.RandomColorOnAwake) {}

void ColorComponent::Awake() {
    if (!spriteRenderer) spriteRenderer = GetComponent<engine::SpriteRenderer>();
    colorComponents.clear();
    for (auto* c : gameObject().GetComponentsInChildren<ColorComponent>(true)) colorComponents.emplace_back(c);
}

void ColorComponent::OnEnable() {
    if (!RandomColorOnAwake) return;
    int c = ColorGenerator::GenColor(GetEngine().random(), ILevelContext::Of(GetEngine()).maxColors(), {});
    ApplyToAll(c);
}

void ColorComponent::SetColor(int c) {
    // The clamp affects the picture only. With 6 sprites, colour 999 shows Sprites[5], while color
    // and the listeners still get 999.
    if (spriteRenderer && !Sprites.empty())
        spriteRenderer->sprite = Sprites[size_t(std::clamp(c, 0, int(Sprites.size()) - 1))];
    color = c;
    OnColorChanged(c);
}

void ColorComponent::RandomizeColor(std::span<const int> exceptColors) {
    color = ColorGenerator::GenColor(GetEngine().random(), ILevelContext::Of(GetEngine()).maxColors(), exceptColors);
    ApplyToAll(color);
}

void ColorComponent::ApplyToAll(int c) {
    SetColor(c);
    for (auto& other : colorComponents)
        if (other && other.Get() != this) other->SetColor(c);
}

}  // namespace tapfall

