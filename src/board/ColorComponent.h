#pragma once
// The colour of one coloured sprite of an item: shows the sprite of its colour and tells listeners.
#include <span>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Sprite.h"
#include "engine/SpriteRenderer.h"

namespace tapfall {

class ColorComponent : public engine::Component {
public:
    int color = 0;
    std::vector<engine::SpriteRef> Sprites;  // one per colour
    engine::Event<int> OnColorChanged;
    engine::Ref<engine::SpriteRenderer> spriteRenderer;  // its own renderer when the template names none
    // Every colour component of its object and children, itself included (collected when created).
    std::vector<engine::Ref<ColorComponent>> colorComponents;
    bool RandomColorOnAwake = true;

    template <class V>
    static void Describe(V& v) {
        v("color", &ColorComponent::color);
        v("Sprites", &ColorComponent::Sprites);
        v("spriteRenderer", &ColorComponent::spriteRenderer);
        v("RandomColorOnAwake", &ColorComponent::RandomColorOnAwake);
    }

    ColorComponent() = default;
    // A copy keeps the settings, not the listeners.
    ColorComponent(const ColorComponent& o);

    // Shows Sprites[clamp(c)], stores c and raises OnColorChanged(c).
    void SetColor(int c);
    // A new colour among the level's colours outside exceptColors, given to every linked component.
    void RandomizeColor(std::span<const int> exceptColors);

    void Awake() override;
    void OnEnable() override;

private:
    void ApplyToAll(int c);
};

}  // namespace tapfall
