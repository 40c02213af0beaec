#include "game/GameComponents.h"

#include "core/CoreComponents.h"
#if TAPFALL_HAS_BOARD
#include "board/BoardComponents.h"
#endif
#if TAPFALL_HAS_LEVEL
#include "level/LevelComponents.h"
#endif
#if TAPFALL_HAS_PROFILE
#include "profile/ProfileComponents.h"
#endif
#if TAPFALL_HAS_UI
#include "ui/UiComponents.h"
#endif
#if TAPFALL_HAS_MAP
#include "map/MapComponents.h"
#endif

namespace tapfall {

void RegisterGameComponents(engine::ComponentRegistry& registry) {
    RegisterCoreComponents(registry);
#if TAPFALL_HAS_BOARD
    RegisterBoardComponents(registry);
#endif
#if TAPFALL_HAS_LEVEL
    RegisterLevelComponents(registry);
#endif
#if TAPFALL_HAS_PROFILE
    RegisterProfileComponents(registry);
#endif
#if TAPFALL_HAS_UI
    RegisterUiComponents(registry);
#endif
#if TAPFALL_HAS_MAP
    RegisterMapComponents(registry);
#endif
}

}  // namespace tapfall
