/*
 * Looks up rows of the bonus table by linear scan, so row order decides ties: sizes are matched
 * through Covers, bonus numbers by equality, and the other queries build on these two searches.
 */
#include "core/BonusMatchesSettings.h"

namespace tapfall {

const BonusMatch* BonusMatchesSettings::FindRow(int groupSize) const {
    for (auto& row : BonusMatches)
        if (row.Covers(groupSize)) return &row;
    return nullptr;
}

int BonusMatchesSettings::GetBonusNum(int groupSize) const {
    const BonusMatch* row = FindRow(groupSize);
    return row ? row->bonusNum : 0;
}

const BonusMatch* BonusMatchesSettings::RowForBonus(int bonusNum) const {
    for (auto& row : BonusMatches)
        if (row.bonusNum == bonusNum) return &row;
    return nullptr;
}

std::optional<int> BonusMatchesSettings::MaxMatchesNonBonus() const {
    const BonusMatch* row = RowForBonus(0);
    if (!row) return std::nullopt;
    return row->maxMatches;
}

// Rows 1-4 and 6-9 with maxSize 9 give 5; a maxSize below 1 gives null.
std::optional<int> BonusMatchesSettings::FirstUncoveredSize(int maxSize) const {
    for (int size = 1; size <= maxSize; ++size)
        if (!FindRow(size)) return size;
    return std::nullopt;
}

}  // namespace tapfall
