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
    Item* overlay = i < overlapItems.size() ? overlapItems[i].Get() : nullptr;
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
    const uint64_t stamp = stamps_->search;
    for (const Vec2Int& d : around) {
        const Vec2Int n = from.pos + d;
        if (!IsInsideField(n)) continue;
        Item* nb;
        int nc;
        if (scanning_) {
            // The scan has read every cell once; nothing on the board changes while it runs.
            const ScanCell& cell = scanCells_[size_t(n.x + size.x * n.y)];
            if (!cell.joins) continue;
            nb = cell.item;
            nc = cell.color;
        } else {
            nb = CrossItem(n);
            if (!nb || !nb->matchable || nb->falling) continue;
            nc = nb->Color();
        }
        if (nc != color && nc != Item::kAnyColor) continue;
        if (nb->searchStamp_ == stamp) continue;
        nb->searchStamp_ = stamp;
        found_->emplace_back(nb);
        foundColors_.push_back(nc);
        // A larger item sees only the neighbours of its top-left cell, so links to it may run one way.
        if (nb->size != Vec2Int{1, 1} || nb->pos != n) searchShared_ = false;
        Spread(*nb, color);
    }
}

int Field::Search(Item& start, int color, std::vector<Ref<Item>>& found) {
    found.clear();
    found.emplace_back(&start);
    foundColors_.clear();
    foundColors_.push_back(color);
    found_ = &found;
    start.searchStamp_ = ++stamps_->search;
    searchShared_ = start.size == Vec2Int{1, 1};
    Spread(start, color);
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
    const int n = f->Search(*this, Color(), ctx.matchedSquares());
    latestMoveCounterMatch = ctx.moveAfterCounter();
    TakeGroup(n, ctx.bonusMatch().GetBonusNum(n));
    return n;
}

void Item::CheckMatches(int color) {
    Field* f = Field::Instance(GetEngine());
    if (!f || f->items.empty() || !f->found_) return;
    f->Spread(*this, color);
}

inline bool Field::ScanMemo::Holds(const Item* item, int color, bool inTable, bool joins) const {
    // Compared from the values just read and field by field from the item itself: reading the cell
    // back, or building a second memo to compare, would cost a stall on every cell.
    if (item != cell.item || color != cell.color || inTable != cell.inTable || joins != cell.joins) return false;
    if (!item) return true;
    return item->pos == pos && item->size == size && item->localMatches == localMatches &&
           item->bonusNum == bonusNum && item->latestMoveCounterMatch == latestMoveCounterMatch &&
           item->hintShown_ == hintShown;
}

Field::ScanMemo Field::MemoOf(const ScanCell& cell) const {
    ScanMemo m;
    m.cell = cell;
    if (Item* item = cell.item) {
        m.pos = item->pos;
        m.size = item->size;
        m.localMatches = item->localMatches;
        m.bonusNum = item->bonusNum;
        m.latestMoveCounterMatch = item->latestMoveCounterMatch;
        m.hintShown = item->hintShown_;
    }
    return m;
}

void Field::CheckMatches(int matchAmount) {
    auto& ctx = ILevelContext::Of(GetEngine());
    if (items.empty()) {
        ctx.matches().clear();
        scanMemoValid_ = false;
        return;
    }
    const int moveAfter = ctx.moveAfterCounter();
    const BonusMatchesSettings& table = ctx.bonusMatch();
    auto& found = ctx.matchedSquares();

    // The board as the last scan left it (the scan runs every frame; most frames change nothing): the
    // groups it recorded and what it wrote on the items still stand. Each cell is compared as soon as it
    // is read, while its item is in the cache.
    bool same = scanMemoValid_ && memoMoveAfter_ == moveAfter && memoAmount_ == matchAmount &&
                memoTable_ == &table && scanMemo_.size() == items.size();
    // With nothing destroyed since the memo's handles were read, a handle with the same id as then
    // still names what it named then, so the object table need not be asked again.
    const uint64_t destroyed = GetEngine().DestroyedCount();
    const bool noneGone = scanMemoValid_ && memoDestroyed_ == destroyed && scanMemo_.size() == items.size();
    scanCells_.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const ScanMemo* memo = noneGone ? &scanMemo_[i] : nullptr;
        const Ref<Item>& ref = items[i];
        const engine::ObjectId tableId = ref.RawId();
        Item* item;
        if (memo && tableId == memo->cell.tableId)
            item = memo->cell.inTable ? ref.RawPtr() : nullptr;
        else
            item = ref.Get();
        const bool inTable = item != nullptr;
        if (!item && i < overlapItems.size())
            if (Item* o = overlapItems[i].Get(); o && o->gameObject().activeInHierarchy()) item = o;
        const bool joins = item && item->matchable && !item->falling;
        int color = 0;
        engine::ObjectId colorId{};
        bool colorLive = false;
        if (joins) {
            // Item::Color, with the same shortcut for the colour component's handle.
            const ColorComponent* cc = nullptr;
            if (!item->anyColor && !item->colorComponent.empty()) {
                const Ref<ColorComponent>& cref = item->colorComponent[0];
                colorId = cref.RawId();
                if (memo && memo->cell.item == item && memo->cell.joins && colorId == memo->cell.colorId)
                    cc = memo->cell.colorLive ? cref.RawPtr() : nullptr;
                else
                    cc = cref.Get();
                colorLive = cc != nullptr;
            }
            color = item->ColorFrom(cc);
        }
        scanCells_[i] = ScanCell{item, color, inTable, joins, colorLive, tableId, colorId};
        if (same) same = scanMemo_[i].Holds(item, color, inTable, joins);
    }
    if (same) {
        // Everything reads as before; the handles were asked afresh, so the memo takes them as now.
        if (!noneGone) {
            for (size_t i = 0; i < scanCells_.size(); ++i) scanMemo_[i].cell = scanCells_[i];
            memoDestroyed_ = destroyed;
        }
        return;
    }
    scanMemoValid_ = false;
    ctx.matches().clear();
    const uint64_t scan = ++stamps_->scan;
    scanning_ = true;
    // A listener that throws must not leave later searches reading this scan's cells.
    struct ScanEnd {
        bool& flag;
        ~ScanEnd() { flag = false; }
    } scanEnd{scanning_};

    for (size_t i = 0; i < scanCells_.size(); ++i) {
        const ScanCell& cell = scanCells_[i];
        if (!cell.inTable || !cell.joins) continue;
        Item* item = cell.item;
        const int c = cell.color;
        item->latestMoveCounterMatch = moveAfter;
        // Its search would find the same members as the one that reached it: same size, same bonus,
        // and nothing new to record.
        if (item->sharedScan_ == scan && item->sharedColor_ == c) {
            item->TakeGroup(item->sharedSize_, item->sharedBonus_);
            continue;
        }
        const int n = Search(*item, c, found);
        const int bonus = table.GetBonusNum(n);
        item->TakeGroup(n, bonus);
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
        if (searchShared_ && item->pos == GetPosition(item, int(i)))
            for (size_t k = 1; k < found.size(); ++k) {
                if (foundColors_[k] != c) continue;
                Item* m = found[k].RawPtr();
                m->sharedScan_ = scan;
                m->sharedColor_ = c;
                m->sharedSize_ = n;
                m->sharedBonus_ = bonus;
            }
    }
    scanMemo_.resize(scanCells_.size());
    for (size_t i = 0; i < scanCells_.size(); ++i) scanMemo_[i] = MemoOf(scanCells_[i]);
    memoMoveAfter_ = moveAfter;
    memoAmount_ = matchAmount;
    memoDestroyed_ = destroyed;
    memoTable_ = &table;
    scanMemoValid_ = true;
}

}  // namespace tapfall
