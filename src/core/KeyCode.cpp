/*
 * Translates key codes to and from the names kept in data files, with one table serving both
 * directions. Reading JSON goes through FromName and writing through Name, so a key survives a
 * round trip as long as its code has a row in the table.
 */
#include "core/KeyCode.h"

#include <array>
#include <utility>

namespace tapfall {

namespace {
// The array size must equal the row count: more rows do not compile, and fewer leave trailing
// entries of None with an empty name, which would make FromName accept an empty text. A new Code
// needs a row here, or Name reports it as "None".
constexpr std::array<std::pair<KeyCode::Code, std::string_view>, 58> kNames{{
    {KeyCode::None, "None"},
    {KeyCode::A, "A"}, {KeyCode::B, "B"}, {KeyCode::C, "C"}, {KeyCode::D, "D"}, {KeyCode::E, "E"},
    {KeyCode::F, "F"}, {KeyCode::G, "G"}, {KeyCode::H, "H"}, {KeyCode::I, "I"}, {KeyCode::J, "J"},
    {KeyCode::K, "K"}, {KeyCode::L, "L"}, {KeyCode::M, "M"}, {KeyCode::N, "N"}, {KeyCode::O, "O"},
    {KeyCode::P, "P"}, {KeyCode::Q, "Q"}, {KeyCode::R, "R"}, {KeyCode::S, "S"}, {KeyCode::T, "T"},
    {KeyCode::U, "U"}, {KeyCode::V, "V"}, {KeyCode::W, "W"}, {KeyCode::X, "X"}, {KeyCode::Y, "Y"},
    {KeyCode::Z, "Z"},
    {KeyCode::Alpha0, "Alpha0"}, {KeyCode::Alpha1, "Alpha1"}, {KeyCode::Alpha2, "Alpha2"},
    {KeyCode::Alpha3, "Alpha3"}, {KeyCode::Alpha4, "Alpha4"}, {KeyCode::Alpha5, "Alpha5"},
    {KeyCode::Alpha6, "Alpha6"}, {KeyCode::Alpha7, "Alpha7"}, {KeyCode::Alpha8, "Alpha8"},
    {KeyCode::Alpha9, "Alpha9"},
    {KeyCode::F1, "F1"}, {KeyCode::F2, "F2"}, {KeyCode::F3, "F3"}, {KeyCode::F4, "F4"},
    {KeyCode::F5, "F5"}, {KeyCode::F6, "F6"}, {KeyCode::F7, "F7"}, {KeyCode::F8, "F8"},
    {KeyCode::F9, "F9"}, {KeyCode::F10, "F10"}, {KeyCode::F11, "F11"}, {KeyCode::F12, "F12"},
    {KeyCode::Escape, "Escape"}, {KeyCode::Space, "Space"}, {KeyCode::Return, "Return"},
    {KeyCode::Backspace, "Backspace"}, {KeyCode::Tab, "Tab"}, {KeyCode::UpArrow, "UpArrow"},
    {KeyCode::DownArrow, "DownArrow"}, {KeyCode::LeftArrow, "LeftArrow"}, {KeyCode::RightArrow, "RightArrow"},
}};
}  // namespace

std::string_view KeyCode::Name() const {
    for (auto& [code, name] : kNames)
        if (code == code_) return name;
    return "None";
}

std::optional<KeyCode> KeyCode::FromName(std::string_view name) {
    for (auto& [code, n] : kNames)
        if (n == name) return KeyCode(code);
    return std::nullopt;
}

void ReadJson(const engine::JsonReader& r, KeyCode& out) {
    if (r.IsNull()) {
        // A JSON null reads as no key, just as "None" does; other non-strings are refused.
        out = KeyCode::None;
        return;
    }
    if (!r.value().is_string()) r.Fail("expected a key name such as \"Escape\" or \"W\"");
    std::string name = r.As<std::string>();
    auto key = KeyCode::FromName(name);
    if (!key) r.Fail("unknown key name '" + name + "'");
    // Relies on Fail not returning, since key is empty after an unknown name.
    out = *key;
}

engine::Json WriteJson(const KeyCode& v) { return std::string(v.Name()); }

}  // namespace tapfall
