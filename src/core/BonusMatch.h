#pragma once
// One row of the group-size-to-bonus table.
#include "core/TemplateRef.h"

namespace tapfall {

struct BonusMatch {
    int minMatches = 0;  // smallest group size of the row, inclusive
    int maxMatches = 0;  // largest group size of the row, inclusive
    int bonusNum = 0;    // 0: no bonus; 1 rocket, 2 bomb, 3 pinwheel
    TemplateRef template_;  // JSON "template": the bonus item made for bonusNum

    bool Covers(int groupSize) const { return minMatches <= groupSize && groupSize <= maxMatches; }
    bool operator==(const BonusMatch&) const = default;

    template <class V>
    static void Describe(V& v) {
        v("minMatches", &BonusMatch::minMatches);
        v("maxMatches", &BonusMatch::maxMatches);
        v("bonusNum", &BonusMatch::bonusNum);
        v("template", &BonusMatch::template_);
    }
};

}  // namespace tapfall
