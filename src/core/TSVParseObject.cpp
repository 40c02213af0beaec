/*
 * Turns a level's text settings into integers, accepting a text only when all of it, blanks aside,
 * is a number that fits an int.
 */
#include "core/TSVParseObject.h"

#include <charconv>
#include <string>

#include "core/FormatError.h"

namespace tapfall {

int TSVParseObject::ParseInt(std::string_view text, std::string_view field) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    std::string_view t = text;
    while (!t.empty() && blank(t.front())) t.remove_prefix(1);
    while (!t.empty() && blank(t.back())) t.remove_suffix(1);
    // from_chars takes no '+'; a lone sign must still fail below.
    if (t.size() > 1 && t.front() == '+') t.remove_prefix(1);
    int value = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    // from_chars reports no error for "12x" but stops at the x, so only the end check catches it.
    if (t.empty() || ec != std::errc() || end != t.data() + t.size())
        throw FormatError(std::string(field) + ": '" + std::string(text) + "' is not a decimal integer");
    return value;
}

void TSVParseObject::JsonLevelSettingsToInt(const JsonLevelSettings& settings) {
    // All three are parsed into locals first, so a bad moves text leaves level and colors as they
    // were.
    int l = ParseInt(settings.level, "level");
    int c = ParseInt(settings.colors, "colors");
    int m = ParseInt(settings.moves, "moves");
    level = l;
    colors = c;
    moves = m;
}

}  // namespace tapfall
