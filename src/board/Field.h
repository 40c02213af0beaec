#pragma once
// The board of a level: the grid of squares read from the level record, the three cell tables
// (squares, items, overlays) and every geometric question about cells. Cell (x, y): x the column from
// the left, y the row from the TOP; "down" is y + 1; tables are flat, cell (x, y) at x + size.x * y.
// One live Field per engine (Field::Instance()); a second one destroys its own object.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Level.h"
#include "core/TargetSprite.h"
#include "core/TemplateRef.h"
#include "engine/AnimationCurve.h"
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

    // ---- groups (FieldMatching.cpp) ----
    // Rescans the board and records every colour group of at least matchAmount items: each matchable,
    // resting item in reading order gets its group's size and bonus number, and each group is recorded
    // once, by its first item. Linear in the cells: a group's size is worked out once and given to its
    // same-colour members, and membership is tested with per-search stamps. The level's matchedSquares
    // is left holding the group found last (the last search made, not one per item).
    void CheckMatches(int matchAmount);
    // Left, right, up and down of the item's (top-left) cell: the item there, else an active overlay
    // lying on the empty cell, else null (also outside the grid).
    std::array<Item*, 4> GetItemsCross(const Item& item) const;

    // ---- falling and refill (FieldFalling.cpp) ----
    // Every 0.1 s while the level is loaded, unless a bonus is appearing: compaction and refill.
    engine::Task RareUpdate();
    // PrepareFallItems(), then GenItems(true); returns the new blocks.
    std::vector<engine::Ref<Item>> FallAndGenerateItems();
    // One compaction pass: each column bottom-up, every item that can fall is moved down at once (through
    // holes, never past items or fixed overlays) and glides there; a column stops above a falling item,
    // and a column that a passing rocket blocks is left alone.
    void PrepareFallItems();
    // The reach-bottom flag of the square at the item's bottom-right cell.
    bool IsBottom(engine::Vec2Int pos, engine::Vec2Int itemSize) const;
    // Fall speed (world units per second) over the seconds since a chain of falls started, built once
    // from the game settings' keys.
    const engine::AnimationCurve& FallingCurve();

    // ---- dead board and automatic play (FieldNoMatch.cpp) ----
    // The dead-board watcher, for the whole level: after five checks of a dead board (no group, no
    // bonus, Playing), each after falls and flying targets have settled, it sets Regen.
    engine::Task CheckNoMatch();
    // The automatic player: on starts AIPlay(0.5) and keeps its handle, off stops it.
    bool AI() const { return ai; }
    void SetAI(bool on);
    // Every wait seconds: restarts an ended level (Prefailed, PreWin), else taps a random bonus, else a
    // touchable item of one of the two largest groups.
    engine::Task AIPlay(float wait);

    void Awake() override;
    // While the level is loaded: the groups are rebuilt, then the level decides on win and loss.
    void Update() override;
    void OnDestroy() override;

private:
    friend class Item;
    engine::Task CorrectMatchesSequence(int maxMatchesNonBonus);
    bool HasOversizedGroup(int maxMatchesNonBonus) const;
    int Cell(int x, int y) const { return x + size.x * y; }

    // Group search internals: the item or overlay at a cell inside the grid, the search from one item
    // (steps 1 and 2, returning the size) and its recursive step.
    Item* CrossItem(engine::Vec2Int c) const;
    int Search(Item& start, int color, std::vector<engine::Ref<Item>>& found);
    void Spread(Item& from, int color);
    struct MatchStamps {
        uint64_t search = 0, scan = 0, listing = 0;
    };
    // What a board scan reads of each cell, taken once per scan: the item (or the active overlay on an
    // empty cell), its colour, and whether it can join a group (matchable and resting).
    struct ScanCell {
        Item* item = nullptr;
        int color = 0;
        bool inTable = false;  // an item of the cell table, not an overlay
        bool joins = false;
        bool colorLive = false;     // colorId named a live colour component
        engine::ObjectId tableId;  // the cell table's handle, and that of the item's first colour component
        engine::ObjectId colorId;
    };
    MatchStamps* stamps_ = nullptr;  // per engine, so items reused by a later board never match old stamps
    std::vector<engine::Ref<Item>>* found_ = nullptr;  // the level's matchedSquares during a search
    std::vector<int> foundColors_;  // colours of the members of the running search, in its order
    std::vector<ScanCell> scanCells_;
    // What the last whole scan read and left on each cell's item. A scan whose reading and starting
    // point are the same would write exactly the same, so it is left out.
    struct ScanMemo {
        ScanCell cell;
        engine::Vec2Int pos, size;
        int localMatches = 0, bonusNum = 0, latestMoveCounterMatch = 0, hintShown = 0;
        // The cell reads now as when this was taken (compared inside the scan's cell walk).
        [[gnu::always_inline]] inline bool Holds(const Item* item, int color, bool inTable, bool joins) const;
    };
    ScanMemo MemoOf(const ScanCell& cell) const;
    std::vector<ScanMemo> scanMemo_;
    bool scanMemoValid_ = false;
    int memoMoveAfter_ = 0, memoAmount_ = 0;
    uint64_t memoDestroyed_ = 0;  // the engine's destroyed count when the memo's handles were read
    const void* memoTable_ = nullptr;
    bool scanning_ = false;
    bool searchShared_ = false;  // the running search's group may be handed to its members
    std::optional<engine::AnimationCurve> fallingCurve_;
};

}  // namespace tapfall
