#pragma once
// An aquarium: never removed by hits; each hit releases a fish for the level's fish target, until
// that target is done (or when no target counts fish, never).
#include <string>

#include "board/Item.h"
#include "core/TemplateRef.h"
#include "engine/AudioSource.h"
#include "engine/Sprite.h"

namespace tapfall {

class Aquarium : public Item {
  public:
    engine::SpriteRef fishSprite;                  // the fish target's picture
    TemplateRef fishEffect;                        // made above the aquarium for each fish
    engine::Ref<engine::AudioSource> audioSource;  // found when created

    template <class V>
    static void Describe(V& v) {
        DescribeItem<Aquarium>(v);
        v("fishSprite", &Aquarium::fishSprite);
        v("fishEffect", &Aquarium::fishEffect);
    }

    // Every hit, bonus or neighbour, releases a fish.
    void DestroyItemStart(bool noScore, float delay, bool noEffect, std::string effectName,
                          bool destroyAround) override;
    void DestroyObstacle(Item& itemDestroyed) override;

    void Awake() override;
};

}  // namespace tapfall
