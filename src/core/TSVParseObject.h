#pragma once
// One result of automated play-throughs, kept with the level for tuning; play never reads it.
#include <string_view>

#include "core/JsonLevelSettings.h"

namespace tapfall {

struct TSVParseObject {
    int id = 0;
    int score = 0;
    int stars = 0;
    int level = 0;
    int colors = 0;
    int moves = 0;
    bool fail = false;
    int winChance = 0;

    // Parses the three texts as decimal integers into level, colors and moves. Throws FormatError
    // (naming the field) for text that is not an integer; nothing is changed then.
    void JsonLevelSettingsToInt(const JsonLevelSettings& settings);

    // A decimal int: optional sign, digits, surrounding blanks allowed. Throws FormatError.
    static int ParseInt(std::string_view text, std::string_view field);

    bool operator==(const TSVParseObject&) const = default;

    template <class V>
    static void Describe(V& v) {
        v("id", &TSVParseObject::id);
        v("score", &TSVParseObject::score);
        v("stars", &TSVParseObject::stars);
        v("level", &TSVParseObject::level);
        v("colors", &TSVParseObject::colors);
        v("moves", &TSVParseObject::moves);
        v("fail", &TSVParseObject::fail);
        v("winChance", &TSVParseObject::winChance);
    }
};

}  // namespace tapfall
