#pragma once
// A settings slider for one stored volume: 0..1 on screen, -80..0 dB in the store and the mixer.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Image.h"
#include "engine/Slider.h"
#include "engine/Sprite.h"

namespace tapfall {

class SoundSlider : public engine::Component {
public:
    std::string audioMixer;
    std::vector<engine::SpriteRef> sprites;  // [0] silent, [1] audible
    engine::Ref<engine::Image> icon;
    std::string volumeVariable = "soundVolume";
    engine::Ref<engine::Slider> mSlider;

    template <class V>
    static void Describe(V& v) {
        v("audioMixer", &SoundSlider::audioMixer);
        v("sprites", &SoundSlider::sprites);
        v("icon", &SoundSlider::icon);
        v("volumeVariable", &SoundSlider::volumeVariable);
        v("mSlider", &SoundSlider::mSlider);
    }

    void OnEnable() override;
    void Start() override;
    void OnSliderChanged();
    void SetSound(int value);

private:
    engine::ScopedConnection changed_;
};

}  // namespace tapfall
