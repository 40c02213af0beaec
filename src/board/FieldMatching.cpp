// Colour groups: the search from one item and the board scan that records every group.
#include "board/Field.h"
#include "board/ILevelContext.h"
#include "board/Item.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace tapfall {

using engine::Ref;
using engine::Vec2Int;

Item* Field::CrossItem(Vec2Int c) const {
    const size_t i = size_t(c.x + size.x * c.y);
    if (Item* item = items[i].Get()) return item;
    Item* overlay = overlapItems[i].Get();
    return overlay && overlay->gameObject().activeInHierarchy() ? overlay : nullptr;
}

std::array<Item*, 4> Field::GetItemsCross(const Item& item) const {
    std::array<Item*, 4> out{};
    if (items.empty()) return out;
    for (size_t k = 0; k < around.size(); ++k) {
        const Vec2Int n = item.pos + around[k];
        if (IsInsideField(n)) out[k] = CrossItem(n);
    }
    return out;
}

void Field::Spread(Item& from, int color) {
    for (const Vec2Int& d : around) {
        const Vec2Int n = from.pos + d;
        if (!IsInsideField(n)) continue;
        Item* nb = CrossItem(n);
        if (!nb || !nb->matchable || nb->falling) continue;
        const int nc = nb->Color();
        if (nc != color && nc != Item::kAnyColor) continue;
        if (nb->searchStamp_ == stamps_->search) continue;
        nb->searchStamp_ = stamps_->search;
        found_->emplace_back(nb);
        // A larger item sees only the neighbours of its top-left cell, so links to it may run one way.
        if (nb->size != Vec2Int{1, 1} || nb->pos != n) searchShared_ = false;
        Spread(*nb, color);
    }
}

int Field::Search(Item& start) {
    auto& found = ILevelContext::Of(GetEngine()).matchedSquares();
    found.clear();
    found.emplace_back(&start);
    found_ = &found;
    start.searchStamp_ = ++stamps_->search;
    searchShared_ = start.size == Vec2Int{1, 1};
    Spread(start, start.Color());
    return int(found.size());
}

void Item::TakeGroup(int groupSize, int groupBonus) {
    localMatches = groupSize;
    bonusNum = groupBonus;
    // The hint only changes with the number; raising the event per item and frame would cost the scan
    // an allocation per item.
    if (hintShown_ != groupBonus) {
        hintShown_ = groupBonus;
        OnMatch(groupBonus);
    }
}

int Item::CheckMatches() {
    Field* f = Field::Instance(GetEngine());
    if (!f || f->items.empty()) return 0;
    auto& ctx = ILevelContext::Of(GetEngine());
    const int n = f->Search(*this);
    latestMoveCounterMatch = ctx.moveAfterCounter();
    TakeGroup(n, ctx.bonusMatch().GetBonusNum(n));
    return n;
}

void Item::CheckMatches(int color) {
    Field* f = Field::Instance(GetEngine());
    if (!f || f->items.empty() || !f->found_) return;
    f->Spread(*this, color);
}

void Field::CheckMatches(int matchAmount) {
    auto& ctx = ILevelContext::Of(GetEngine());
    ctx.matches().clear();
    if (items.empty()) return;
    const uint64_t scan = ++stamps_->scan;
    const int moveAfter = ctx.moveAfterCounter();
    const BonusMatchesSettings& table = ctx.bonusMatch();
    Item* last = nullptr;
    bool lastShared = false;
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            Item* item = items[size_t(Cell(x, y))].Get();
            if (!item || !item->matchable || item->falling) continue;
            last = item;
            const int c = item->Color();
            item->latestMoveCounterMatch = moveAfter;
            // Its search would find the same members as the one that reached it: same size, same
            // bonus, and nothing new to record.
            if (item->sharedScan_ == scan && item->sharedColor_ == c) {
                item->TakeGroup(item->sharedSize_, item->sharedBonus_);
                lastShared = true;
                continue;
            }
            lastShared = false;
            const int n = Search(*item);
            const int bonus = table.GetBonusNum(n);
            item->TakeGroup(n, bonus);
            auto& found = *found_;
            if (n >= matchAmount) {
                bool recorded = false;
                for (auto& m : found)
                    if (m.RawPtr()->recordedScan_ == scan) {
                        recorded = true;
                        break;
                    }
                if (!recorded) {
                    ctx.AddMatches();
                    for (auto& m : found) m.RawPtr()->recordedScan_ = scan;
                }
            }
            // With every link two-way, a same-colour member reaches exactly this group; a joker member
            // searches with its own colour and is left to its own search.
            if (searchShared_ && item->pos == Vec2Int{x, y})
                for (auto& m : found) {
                    Item* mi = m.RawPtr();
                    if (mi == item || mi->Color() != c) continue;
                    mi->sharedScan_ = scan;
                    mi->sharedColor_ = c;
                    mi->sharedSize_ = n;
                    mi->sharedBonus_ = bonus;
                }
        }
    // The scratch list ends as the last search left it.
    if (last && lastShared) Search(*last);
}

}  // namespace tapfall
