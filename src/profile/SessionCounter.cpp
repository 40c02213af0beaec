/*
 * Adds one to the stored launch count and saves it at once, with a per-engine flag stopping later
 * copies.
 */
#include "profile/SessionCounter.h"

#include "engine/Engine.h"
#include "engine/PreferenceStore.h"

namespace tapfall {

void SessionCounter::Awake() {
    auto& engine = GetEngine();
    auto& state = engine.Globals<LaunchState>();
    if (state.counted) return;
    state.counted = true;
    auto& prefs = engine.prefs();
    prefs.SetInt(kKey, prefs.GetInt(kKey, 0) + 1);
    prefs.Save();
}

}  // namespace tapfall
