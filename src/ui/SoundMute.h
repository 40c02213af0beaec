#pragma once
// A settings on/off toggle for one stored volume: on is 0 dB, off is -80 dB; the control dims when off.
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Graphic.h"
#include "engine/Toggle.h"

namespace tapfall {

class SoundMute : public engine::Component {
public:
    std::string audioMixer;
    engine::Ref<engine::Graphic> canvasRenderer;
    std::string volumeVariable = "soundVolume";
    engine::Ref<engine::Toggle> toggle;

    template <class V>
    static void Describe(V& v) {
        v("audioMixer", &SoundMute::audioMixer);
        v("canvasRenderer", &SoundMute::canvasRenderer);
        v("volumeVariable", &SoundMute::volumeVariable);
        v("toggle", &SoundMute::toggle);
    }

    void OnEnable() override;
    void Start() override;
    void Mute(bool on);
    void SetSound(int value);

private:
    engine::ScopedConnection changed_;
};

}  // namespace tapfall
