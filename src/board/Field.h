#pragma once
// The board of a level: the grid of squares read from the level record, the three cell tables
// (squares, items, overlays) and every geometric question about cells. Cell (x, y): x the column from
// the left, y the row from the TOP; "down" is y + 1; tables are flat, cell (x, y) at x + size.x * y.
// One live Field per engine (Field::Instance()); a second one destroys its own object.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/Level.h"
#include "core/TargetSprite.h"
#include "core/TemplateRef.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Task.h"

namespace tapfall::engine {
class GameObject;
}

namespace tapfall {

class CameraHandler;
class Item;
class Square;

class Field : public engine::Component {
public:
    // Neighbour slot of a cell outside the grid.
    static constexpr engine::Vec2Int kNoCell{-1000, 0};

    engine::Vec2Int size{};
    std::vector<engine::Ref<Square>> squares;   // every cell, holes included
    std::vector<engine::Ref<Item>> items;       // an item covering several cells stands in each of them
    std::vector<engine::Ref<Item>> overlapItems;  // overlays (items that are IOverlapItem)
    engine::Ref<engine::GameObject> fieldPivot;  // the centre of the grid is placed on it
    TemplateRef squareTemplate{"Prefabs/Square"};
    engine::Rect worldRect{};  // zero until the grid has been laid out
    engine::Vec2 sqSize{1, 1};
    std::vector<float> speedColumns;
    std::array<engine::Vec2Int, 4> around{{{-1, 0}, {1, 0}, {0, -1}, {0, 1}}};  // left, right, up, down
    std::shared_ptr<const Level> level;
    std::vector<TargetSprite> targets;
    bool ai = false;
    engine::SequenceHandle aiSequence;
    std::vector<engine::Ref<engine::GameObject>> blockColumn;  // an active object here blocks the column
    engine::Ref<CameraHandler> cameraHandler;
    engine::SequenceHandle correctionSequence;  // the running start-of-level colour correction

    template <class V>
    static void Describe(V& v) {
        v("fieldPivot", &Field::fieldPivot);
        v("squareTemplate", &Field::squareTemplate);
    }

    static Field* Instance();
    static Field* Instance(engine::Engine& engine);

    // ---- start-up ----
    // Lays out the board for a level, fills it and starts its loops (the level manager calls it once).
    void LoadLevel(std::shared_ptr<const Level> lvl);
    void LoadLevel(const Level& lvl) { LoadLevel(std::make_shared<const Level>(lvl)); }
    void PrepareTargets(const Level& lvl);
    void GenField();
    void CreateSquare(int x, int y);
    engine::Vec3 SetSquarePosition(int x, int y, engine::Vec2 squareSize) const;
    void CreateArrows();

    // ---- cells ----
    Square* GetSquare(engine::Vec2Int p) const;
    // With notNull, x and y are clamped into the grid first, so a square is always returned.
    Square* GetSquare(int x, int y, bool notNull = false) const;
    Item* GetItem(int x, int y) const;
    Item* GetItem(engine::Vec2Int p) const { return GetItem(p.x, p.y); }
    Item* GetOverlapItem(int x, int y) const;
    int GetIndex(const Item& item) const;
    engine::Vec2Int GetPosition(const Item* item, int index) const;
    bool IsInsideField(engine::Vec2Int p) const { return p.x >= 0 && p.x < size.x && p.y >= 0 && p.y < size.y; }
    // Left, right, up, down; kNoCell for a neighbour outside the grid.
    std::array<engine::Vec2Int, 4> GetCrossVectors(engine::Vec2Int p) const;
    engine::Vec2 GetWorldPosition(engine::Vec2Int p) const;
    engine::Rect GetWorldRect() const;
    // The centre of the grid; stores the grid's rectangle in worldRect.
    engine::Vec2 GetCenter();
    // Writes item (null clears) into the cells of a rectangle that lie inside the grid; with
    // destroyItems an item found there first goes back to the pool.
    void FillItemsArray(Item* item, int x, int y, engine::Vec2Int itemSize, bool destroyItems);
    // An active copy from the pool, or null with the error "<name> not found in pool".
    engine::GameObject* GetPooledObject(const std::string& name);
    // Every item on the board, once each, in cell order.
    std::vector<engine::Ref<Item>> GetAllItems() const;

    // ---- items ----
    Item* CreateItem(const std::string& name, int index, engine::Vec2Int p, bool fall, int verticalIndex);
    Item* CreateItem(const std::string& name, int index, engine::Vec2Int p) { return CreateItem(name, index, p, false, 0); }
    std::vector<engine::Ref<Item>> GenItems(bool fall);
    void PreCreateItems();
    // The colours found at least twice in the 5 x 5 cells around the item, most frequent first, at most
    // maxColors - 2 of them.
    std::vector<int> GetExceptColors(const Item& item) const;
    void CorrectMatches(std::vector<engine::Ref<Item>> list);
    // Clears the item's cell (the one at its pos) when the item is still recorded there.
    void DeleteItem(const Item& item);
    // Lays an overlay from the pool over the item's cell.
    Item* CreateOverlapItem(Item& item, const std::string& templateName);
    // The lowest row that refill may fill in column x (-1: the column is full).
    int GetBottomEmptySquare(int x) const;

    // ---- loops ----
    // Rescans the board and records every colour group of at least matchAmount items.
    void CheckMatches(int matchAmount);
    // The refill loop; the falling code provides its body.
    engine::Task RareUpdate();
    // The dead-board watcher; the dead-board code provides its body.
    engine::Task CheckNoMatch();

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Task CorrectMatchesSequence(int maxMatchesNonBonus);
    bool HasOversizedGroup(int maxMatchesNonBonus) const;
    int SearchGroup(Item& start);
    int Cell(int x, int y) const { return x + size.x * y; }
};

}  // namespace tapfall
