/*
 * Starts the object's audio source, if any, delay after each enable.
 */
#include "ui/PlayDelaySound.h"

#include "engine/AudioSource.h"
#include "engine/GameObject.h"

namespace tapfall {

void PlayDelaySound::OnEnable() {
    if (auto* source = GetComponent<engine::AudioSource>()) source->PlayDelayed(delay);
}

}  // namespace tapfall
