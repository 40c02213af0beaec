/*
 * Keeps the slider, the stored volume, the mixer and the icon in step. OnEnable reads the store
 * outward, and a slider move writes the store first and then applies what it reads back.
 */
#include "ui/SoundSlider.h"

#include "engine/AudioSystem.h"
#include "engine/Engine.h"
#include "engine/PreferenceStore.h"

namespace tapfall {

using namespace engine;

void SoundSlider::OnEnable() {
    int v = GetEngine().prefs().GetInt(volumeVariable, 0);
    SetSound(v);
    // Maps decibels to the slider, so -40 gives 0.5. Setting it without notification keeps mere
    // display from writing to the store.
    if (mSlider) mSlider->SetValueWithoutNotify(float(v + 80) / 80.f);
}

void SoundSlider::Start() {
    if (mSlider) changed_ = mSlider->onValueChanged.Subscribe([this](float) { OnSliderChanged(); });
}

void SoundSlider::OnSliderChanged() {
    if (!mSlider) return;
    auto& prefs = GetEngine().prefs();
    prefs.SetInt(volumeVariable, int(mSlider->value() * 80.f) - 80);  // int() truncates toward zero
    prefs.Save();
    SetSound(prefs.GetInt(volumeVariable, 0));
}

void SoundSlider::SetSound(int value) {
    GetEngine().System<AudioSystem>().Mixer(audioMixer).SetFloat(volumeVariable, float(value));
    // Only exactly -80 or lower counts as silent; -79 already shows the audible sprite.
    if (icon && sprites.size() >= 2) icon->sprite = sprites[value > -80 ? 1 : 0];
}

}  // namespace tapfall
