/*
 * Gathers the component registrations of the libraries present in this build into one call. The
 * preprocessor first settles which libraries take part, then RegisterGameComponents calls those
 * registrars in a fixed order on the registry it is given. Core is always needed; the others may
 * be absent.
 */
#include "game/GameComponents.h"

#include "core/CoreComponents.h"
#if TAPFALL_HAS_BOARD && __has_include("board/BoardComponents.h")
// Set only when the library is switched on and its header is found, so the call below never names
// an undeclared function.
#define TAPFALL_REGISTER_BOARD 1
#include "board/BoardComponents.h"
#endif
#if TAPFALL_HAS_ITEMS && __has_include("items/BonusComponents.h")
// Bonuses and obstacles share one switch but are tested apart: with only the bonus header present,
// bonuses register and obstacles are left out.
#define TAPFALL_REGISTER_BONUSES 1
#include "items/BonusComponents.h"
#endif
#if TAPFALL_HAS_ITEMS && __has_include("items/ObstacleComponents.h")
#define TAPFALL_REGISTER_OBSTACLES 1
#include "items/ObstacleComponents.h"
#endif
#if TAPFALL_HAS_LEVEL && __has_include("level/LevelComponents.h")
#define TAPFALL_REGISTER_LEVEL 1
#include "level/LevelComponents.h"
#endif
#if TAPFALL_HAS_PROFILE && __has_include("profile/ProfileComponents.h")
#define TAPFALL_REGISTER_PROFILE 1
#include "profile/ProfileComponents.h"
#endif
#if TAPFALL_HAS_UI && __has_include("ui/UiComponents.h")
#define TAPFALL_REGISTER_UI 1
#include "ui/UiComponents.h"
#endif
#if TAPFALL_HAS_MAP && __has_include("map/MapComponents.h")
#define TAPFALL_REGISTER_MAP 1
#include "map/MapComponents.h"
#endif

namespace tapfall {

void RegisterGameComponents(engine::ComponentRegistry& registry) {
    RegisterCoreComponents(registry);
#if TAPFALL_REGISTER_BOARD
    RegisterBoardComponents(registry);
#endif
#if TAPFALL_REGISTER_BONUSES
    RegisterBonusComponents(registry);
#endif
#if TAPFALL_REGISTER_OBSTACLES
    RegisterObstacleComponents(registry);
#endif
#if TAPFALL_REGISTER_LEVEL
    RegisterLevelComponents(registry);
#endif
#if TAPFALL_REGISTER_PROFILE
    RegisterProfileComponents(registry);
#endif
#if TAPFALL_REGISTER_UI
    RegisterUiComponents(registry);
#endif
#if TAPFALL_REGISTER_MAP
    RegisterMapComponents(registry);
#endif
}

}  // namespace tapfall
