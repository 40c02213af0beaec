#pragma once
// The colour of a destruction effect: the particles take the colour of the destroyed item.
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/ParticleBurst.h"

namespace tapfall {

class ExplosionColors : public engine::Component {
public:
    static constexpr int kJellyColor = -1001;  // the colour effects of the jelly obstacle use

    std::vector<engine::Color> colors;  // one per block colour
    engine::Color defaultColor = engine::Color::White();  // colourless items and colours beyond the list
    engine::Color jellyColor = engine::Color::White();
    engine::Ref<engine::ParticleBurst> ps;  // its own emitter when the template names none

    template <class V>
    static void Describe(V& v) {
        v("colors", &ExplosionColors::colors);
        v("defaultColor", &ExplosionColors::defaultColor);
        v("jellyColor", &ExplosionColors::jellyColor);
        v("ps", &ExplosionColors::ps);
    }

    // The emitter's start colour: jellyColor for -1001, defaultColor for a colourless item (-1000) and
    // for a colour the list has no entry for (a joker's 999), else colors[color].
    void SetColor(int color);
    engine::Color ColorOf(int color) const;

    void Awake() override;
};

}  // namespace tapfall
