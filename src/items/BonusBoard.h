#pragma once
// The board as the bonus effects use it: the board queries of the rocket, bomb and pinwheel (rows,
// columns, squares and boxes of items), the bomb's blasts, the random picks of the boosts and the
// pre-win animation, and the board's parts of the combinations (rocket with bomb, the pinwheel's
// finishing sequence). A light view of one Field; the sequences it starts run on the field, which lives
// as long as the level, so a bonus going back to the pool never cuts an effect short.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "items/BonusItem.h"

namespace tapfall::engine {
class GameObject;
}

namespace tapfall {

class Field;
class Item;

class BonusBoard {
public:
    explicit BonusBoard(Field& field) : field_(&field) {}
    Field& field() const { return *field_; }

    // ---- queries (all read the field's cell table) ----
    Item* GetItem(int x, int y) const;
    // Every item whose cell's y is row, left to right / whose x is col, top to bottom; each once.
    std::vector<Item*> GetRow(int row) const;
    std::vector<Item*> GetColumn(int col) const;
    // Left, right, up, down of the item's cell: the item there, else an active overlay lying on the
    // empty cell, else null.
    std::array<Item*, 4> GetItemsCross(const Item& item) const;
    // The items of the square (x - radius, y - radius) to (x + radius, y + radius), x outer, y inner;
    // each once.
    std::vector<Item*> GetItemsAround(engine::Vec2Int pos, int radius) const;
    // The board's items whose world position lies inside bounds.
    std::vector<Item*> GetNearItems(engine::Rect bounds) const;
    // The distinct items of the columns (horizontal) or rows (vertical) through pos and its two
    // neighbours along x (along y); a neighbour outside the board collapses onto pos.
    std::vector<Item*> GetDoubleRocketLaunchHorizontal(engine::Vec2Int pos) const;
    std::vector<Item*> GetDoubleRocketLaunchVertical(engine::Vec2Int pos) const;
    // Up to count random items (plain blocks only with simpleItem), preferably no two in one row or
    // column (notNear): at most 1000 attempts, the spacing rule for the first 100.
    std::vector<engine::Ref<Item>> GetRandomItems(int count, bool simpleItem, bool notNear) const;

    // ---- destruction ----
    // Every explodable item of the row / column but itemExcept starts its destruction.
    void DestroyRow(int row, const Item* itemExcept);
    void DestroyColumn(int col, const Item* itemExcept);
    // The bomb's 3 x 3 blast, the bomb's own destruction and its score.
    void DestroyAround(BonusItem& bomb);
    // Every explodable matchable item of item's colour, then item itself.
    void DestroyColor(Item& item);
    // The bomb pair's 5 x 5 blast around pos; item1 and item2 are not hit again.
    void DestroyBombBomb(engine::Vec2Int pos, const BonusItem::UseRef& item1, const BonusItem::UseRef& item2,
                         std::function<void()> callback);

    // ---- combinations ----
    // Rocket and bomb (either order): item2 gathers at item1, both leave, the combined rocket effect
    // clears and reports through callback.
    void AnimateBombRocket(BonusItem& item1, BonusItem& item2, std::function<void()> callback, float time);
    void DestroyBombRocket(BonusItem& item1, BonusItem& item2, std::function<void()> callback, float time) {
        AnimateBombRocket(item1, item2, std::move(callback), time);
    }
    // Starts the pinwheel's finishing sequence (PinwheelEffect) with the same arguments.
    void PinwheelEffectFinish(std::function<void()> callback, std::vector<BonusItem::UseRef> list2, int sc,
                              BonusItem::UseRef item, BonusItem::UseRef secondBonus, bool finishedAlready);
    // Finishes the pinwheel and its partner (unless the sweep did), sets off the bonuses of list2 that
    // are still waiting, waits until every one of them has ended, shows the score and reports once.
    engine::Task PinwheelEffect(std::function<void()> callback, std::vector<BonusItem::UseRef> list2, int sc,
                                BonusItem::UseRef item, BonusItem::UseRef secondBonus, bool finishedAlready);

    // ---- helpers of the effects ----
    // Starts a sequence on the board.
    engine::SequenceHandle Run(engine::Task task);
    // An effect object from a template at a world point; null (logged) when the template cannot be made.
    engine::GameObject* CreateEffect(const std::string& path, engine::Vec3 position, float rotation = 0);
    // The board's camera shake (ignored while one runs).
    void Shake();
    // The camera shake of the big blasts: duration, strength on each axis, vibrations.
    void Shake(double duration, float strength, int vibrato);
    // Marks the column blocked for refilling by blocker (only inside the board).
    void BlockColumn(int x, engine::GameObject* blocker);
    // Clears the blocks of the columns that blocker holds.
    void ReleaseColumns(const engine::GameObject* blocker);
    void ShowScorePop(int value, engine::Vec3 position);

private:
    Field* field_;
};

}  // namespace tapfall
