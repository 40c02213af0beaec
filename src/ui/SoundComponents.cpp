/*
 * Ties the sound classes to the names that templates use for them; a name changed here must change
 * in those templates too.
 */
#include "ui/SoundComponents.h"

#include "engine/ComponentRegistry.h"
#include "ui/PlayDelaySound.h"
#include "ui/SoundBase.h"
#include "ui/SoundMute.h"
#include "ui/SoundSlider.h"

namespace tapfall {

void RegisterSoundComponents(engine::ComponentRegistry& r) {
    r.Register<SoundBase>("SoundBase");
    r.Register<SoundSlider>("SoundSlider");
    r.Register<SoundMute>("SoundMute");
    r.Register<PlayDelaySound>("PlayDelaySound");
}

}  // namespace tapfall
