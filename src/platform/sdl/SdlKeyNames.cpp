/*
 * Turns an SDL key code into the name that SdlHost passes to the engine: runs of consecutive codes
 * are computed, other common keys are looked up, and the rest fall back to SDL's own name.
 */
#include "platform/sdl/SdlKeyNames.h"

namespace tapfall::engine {

std::string SdlKeyNames::Name(SDL_Keycode key) {
    // SDL's letter codes are the lower-case characters in order, so the distance from SDLK_a picks
    // the capital: SDLK_c is 2 further and gives "C".
    if (key >= SDLK_a && key <= SDLK_z) return std::string(1, char('A' + (key - SDLK_a)));
    if (key >= SDLK_0 && key <= SDLK_9) return std::string(1, char('0' + (key - SDLK_0)));
    if (key >= SDLK_F1 && key <= SDLK_F12) return "F" + std::to_string(1 + (key - SDLK_F1));
    // SDL places keypad 0 after keypad 9, outside this run, so it has its own case below.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return "Keypad" + std::to_string(1 + (key - SDLK_KP_1));
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return "Escape";  // the phone's back button is the desktop's Escape
        case SDLK_SPACE:
            return "Space";
        case SDLK_RETURN:
        // Both Enter keys share one name, so the engine cannot tell them apart.
        case SDLK_KP_ENTER:
            return "Return";
        case SDLK_BACKSPACE:
            return "Backspace";
        case SDLK_TAB:
            return "Tab";
        case SDLK_DELETE:
            return "Delete";
        case SDLK_INSERT:
            return "Insert";
        case SDLK_HOME:
            return "Home";
        case SDLK_END:
            return "End";
        case SDLK_PAGEUP:
            return "PageUp";
        case SDLK_PAGEDOWN:
            return "PageDown";
        case SDLK_LEFT:
            return "Left";
        case SDLK_RIGHT:
            return "Right";
        case SDLK_UP:
            return "Up";
        case SDLK_DOWN:
            return "Down";
        case SDLK_LSHIFT:
            return "LeftShift";
        case SDLK_RSHIFT:
            return "RightShift";
        case SDLK_LCTRL:
            return "LeftControl";
        case SDLK_RCTRL:
            return "RightControl";
        case SDLK_LALT:
            return "LeftAlt";
        case SDLK_RALT:
            return "RightAlt";
        case SDLK_MINUS:
            return "Minus";
        case SDLK_EQUALS:
            return "Equals";
        case SDLK_PLUS:
            return "Plus";
        case SDLK_KP_0:
            return "Keypad0";
        case SDLK_KP_PLUS:
            return "KeypadPlus";
        case SDLK_KP_MINUS:
            return "KeypadMinus";
        case SDLK_COMMA:
            return "Comma";
        case SDLK_PERIOD:
            return "Period";
        case SDLK_SLASH:
            return "Slash";
        case SDLK_BACKQUOTE:
            return "BackQuote";
        default:
            break;
    }
    // SDL gives an empty string for a key it cannot name, and SdlHost::HandleEvent ignores such
    // keys. Any other unlisted key reaches the engine under SDL's name.
    const char* n = SDL_GetKeyName(key);
    return n ? std::string(n) : std::string();
}

}  // namespace tapfall::engine
