#pragma once
// A keyboard key of the development shortcuts, stored by name in designer data ("Escape", "W", "F1").
// A class rather than a bare enumeration so that data files hold the name, not a number.
#include <optional>
#include <string>
#include <string_view>

#include "engine/Json.h"

namespace tapfall {

class KeyCode {
public:
    enum Code : int {
        None = 0,
        A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
        Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
        F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
        Escape, Space, Return, Backspace, Tab, UpArrow, DownArrow, LeftArrow, RightArrow,
    };

    constexpr KeyCode(Code c = None) : code_(c) {}  // NOLINT: KeyCode k = KeyCode::Escape
    constexpr Code code() const { return code_; }
    constexpr bool operator==(const KeyCode&) const = default;

    // The data-file name of the key ("Escape", "W", "Alpha1").
    std::string_view Name() const;
    // Null for a name that is no key; names are matched exactly.
    static std::optional<KeyCode> FromName(std::string_view name);

private:
    Code code_;
};

void ReadJson(const engine::JsonReader& r, KeyCode& out);
engine::Json WriteJson(const KeyCode& v);

}  // namespace tapfall
