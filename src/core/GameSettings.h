#pragma once
// General tuning ("Settings/GameSettings"). Defaults are those of a new record; the designer's
// values live in resources/Settings/GameSettings.json.
#include <string>
#include <variant>
#include <vector>

#include "core/CurveKey.h"
#include "core/Enums.h"

namespace tapfall {

struct GameSettings {
    static constexpr const char* kPath = "Settings/GameSettings";

    int CapOfLife = 0;       // maximum lives
    int coins = 0;           // starting coin balance
    int refillLifeCost = 0;  // coin price of refilling the lives
    int TotalTimeForRestLifeHours = 0;  // time to regain one life: hours, minutes and seconds
    int TotalTimeForRestLifeMin = 0;
    int TotalTimeForRestLifeSec = 0;
    int failAttempts = 1;  // continues offered per level
    int continuePrice = 0;
    int movesContinue = 0;
    bool goMap = false;
    int afterLevel = 1;
    bool openMenuPlay = false;  // kept; nothing reads it
    int coinsReward = 10;       // coins for a rewarded video from the shop
    MapTypes mapType = MapTypes::NoMap;
    // Fall speed (cells per second) over the time since the fall started.
    std::vector<CurveKey> fallingCurve{{0, 0, 0, 0}, {1, 0, 0, 0}};

    // Seconds to regain one life.
    int RestLifeSeconds() const {
        return TotalTimeForRestLifeHours * 3600 + TotalTimeForRestLifeMin * 60 + TotalTimeForRestLifeSec;
    }

    // A field by its name, pointing into this record.
    using Attribute = std::variant<const int*, const bool*, const MapTypes*, const std::vector<CurveKey>*>;
    // Throws std::out_of_range for a name that is not a field.
    Attribute GetAttributeValue(const std::string& name) const;
    // A field as an int (bools 0 or 1, mapType its number). Throws std::out_of_range for a name that
    // is not a field, std::invalid_argument for the curve.
    int GetAttribute(const std::string& name) const;

    bool operator==(const GameSettings&) const = default;

    template <class V>
    static void Describe(V& v) {
        v("CapOfLife", &GameSettings::CapOfLife);
        v("coins", &GameSettings::coins);
        v("refillLifeCost", &GameSettings::refillLifeCost);
        v("TotalTimeForRestLifeHours", &GameSettings::TotalTimeForRestLifeHours);
        v("TotalTimeForRestLifeMin", &GameSettings::TotalTimeForRestLifeMin);
        v("TotalTimeForRestLifeSec", &GameSettings::TotalTimeForRestLifeSec);
        v("failAttempts", &GameSettings::failAttempts);
        v("continuePrice", &GameSettings::continuePrice);
        v("movesContinue", &GameSettings::movesContinue);
        v("goMap", &GameSettings::goMap);
        v("afterLevel", &GameSettings::afterLevel);
        v("openMenuPlay", &GameSettings::openMenuPlay);
        v("coinsReward", &GameSettings::coinsReward);
        v("mapType", &GameSettings::mapType);
        v("fallingCurve", &GameSettings::fallingCurve);
    }
};

}  // namespace tapfall
