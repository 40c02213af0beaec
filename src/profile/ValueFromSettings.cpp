/*
 * Fills the label once at start from the settings resource. Without a label or settings it does
 * nothing; a lookup that throws is caught before the text is assigned, so the old text stays.
 */
#include "profile/ValueFromSettings.h"

#include <stdexcept>

#include "core/GameSettings.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/Text.h"

namespace tapfall {

void ValueFromSettings::Start() {
    auto* label = GetComponent<engine::Text>();
    auto settings = GetEngine().resources().TryLoad<GameSettings>(GameSettings::kPath);
    if (!label || !settings) return;
    try {
        label->text = extraText + " " + std::to_string(settings->GetAttribute(settingsField));
    } catch (const std::exception& e) {
        GetEngine().log().Errorf("Value label '{}': {}", gameObject().name, e.what());
    }
}

}  // namespace tapfall
