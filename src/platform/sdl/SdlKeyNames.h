#pragma once
// SDL key codes to the engine's key names ("Escape", "A", "Space", "F1", "Left", ...).
#include <SDL.h>

#include <string>

namespace tapfall::engine {

class SdlKeyNames {
  public:
    // The engine name of a key; empty for keys the engine does not name.
    static std::string Name(SDL_Keycode key);
};

}  // namespace tapfall::engine
