#pragma once
// The game's shared int enumerations; the numbers are stored in designer data, so never renumber.

namespace tapfall {

// Kind of one cell of a level.
enum class BlocksTypes : int { None = 0, Square = 1, Item = 2, Overlap = 3 };

enum class BonusItemTypes : int { Rocket = 0, Bomb = 1, Pinwheel = 2, None = 3 };

// Also the order of the boosts' preference keys ("Rocket", "Bomb", ...).
enum class BoostType : int { Rocket = 0, Bomb = 1, Pinwheel = 2, Hammer = 3, Torpedo = 4, Pot = 5, Random = 6, None = 7 };

// Designer information only: play counts every target the same way.
enum class TargetActions : int { Spread = 0, ReachBottom = 1, Destroy = 2 };

enum class GameState : int {
    Prepare = 0,
    Playing = 1,
    GameOver = 2,
    Win = 3,
    Pause = 4,
    Prefailed = 5,
    PreWin = 6,
    PreWinAnimation = 7,
    Tutorial = 8,
    Regen = 9,
    PrepareTutorial = 10,
    CameraAnimation = 11,
    SwitchTutorial = 12,
};

// Which level-selection screen the game uses.
enum class MapTypes : int { NoMap = 0, ScrollingsMap = 1, GridLevels = 2 };

// What a second click on a cell does in the level editor.
enum class EditorIconTypes : int { None = 0, Layered = 1, Rotatable = 2 };

}  // namespace tapfall
