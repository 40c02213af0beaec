#pragma once
// The group-size-to-bonus table ("Settings/BonusMatchesSettings"). Rows are read in order; the first
// row covering a size decides.
#include <optional>
#include <vector>

#include "core/BonusMatch.h"

namespace tapfall {

struct BonusMatchesSettings {
    static constexpr const char* kPath = "Settings/BonusMatchesSettings";

    std::vector<BonusMatch> BonusMatches;

    // The first row with minMatches <= size <= maxMatches, or null.
    const BonusMatch* FindRow(int groupSize) const;
    // The bonus number a group of that size earns; 0 for a size no row covers.
    int GetBonusNum(int groupSize) const;
    // A bonus is made only for 0 < bonusNum < number of rows.
    bool MakesBonus(int bonusNum) const { return bonusNum > 0 && bonusNum < int(BonusMatches.size()); }
    // The first row whose bonusNum equals it (the one that supplies the template), or null.
    const BonusMatch* RowForBonus(int bonusNum) const;
    // maxMatches of the first row without a bonus: the largest group a fresh board may hold. Null when
    // no row has bonusNum 0.
    std::optional<int> MaxMatchesNonBonus() const;
    // The smallest size from 1 to maxSize that no row covers.
    std::optional<int> FirstUncoveredSize(int maxSize) const;

    bool operator==(const BonusMatchesSettings&) const = default;

    template <class V>
    static void Describe(V& v) {
        v("BonusMatches", &BonusMatchesSettings::BonusMatches);
    }
};

}  // namespace tapfall
