#include "ui/SoundMute.h"

#include "engine/AudioSystem.h"
#include "engine/Engine.h"
#include "engine/PreferenceStore.h"

namespace tapfall {

using namespace engine;

void SoundMute::OnEnable() {
    // Only the opacity shows the stored state; the toggle's own state is left as it is.
    SetSound(GetEngine().prefs().GetInt(volumeVariable, 0));
}

void SoundMute::Start() {
    if (!toggle) toggle = GetComponent<Toggle>();
    if (toggle) changed_ = toggle->onValueChanged.Subscribe([this](bool on) { Mute(on); });
}

void SoundMute::Mute(bool on) {
    auto& prefs = GetEngine().prefs();
    prefs.SetInt(volumeVariable, on ? 0 : -80);
    prefs.Save();
    SetSound(prefs.GetInt(volumeVariable, 0));
}

void SoundMute::SetSound(int value) {
    GetEngine().System<AudioSystem>().Mixer(audioMixer).SetFloat(volumeVariable, float(value));
    if (!canvasRenderer) canvasRenderer = GetComponent<Graphic>();
    if (canvasRenderer) canvasRenderer->SetRendererAlpha(value < 0 ? 0.3f : 1.f);
}

}  // namespace tapfall
