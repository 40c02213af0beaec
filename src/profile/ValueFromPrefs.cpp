/*
 * Writes the label once at start, so a later change of the stored int does not show here.
 */
#include "profile/ValueFromPrefs.h"

#include "engine/Engine.h"
#include "engine/PreferenceStore.h"
#include "engine/Text.h"

namespace tapfall {

void ValueFromPrefs::Start() {
    if (auto* label = GetComponent<engine::Text>())
        label->text = extraText + std::to_string(GetEngine().prefs().GetInt(playerPrefKey, 1));
}

}  // namespace tapfall
