/*
 * Holds the board as row-major arrays of squares, items and overlays, with row 0 at the top.
 * LoadLevel builds the squares, centres the grid, fills it with generated blocks, puts the level's
 * own blocks over them and starts the correction of oversized colour groups. Items come from the
 * object pool, and an item larger than one cell is entered in each cell it covers inside the
 * board. The matches that the correction reads live in the level context, so CheckMatches has to
 * run after colours change.
 */
#include "board/Field.h"

#include <algorithm>
#include <limits>
#include <map>

#include "board/CameraHandler.h"
#include "board/ColorComponent.h"
#include "board/ColorGenerator.h"
#include "board/IObjectPool.h"
#include "board/ILayeredBlock.h"
#include "board/ILevelContext.h"
#include "board/IOverlapItem.h"
#include "board/Item.h"
#include "board/Square.h"
#include "core/DebugSettings.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"

namespace tapfall {

using engine::GameObject;
using engine::Ref;
using engine::Vec2;
using engine::Vec2Int;
using engine::Vec3;

// ---- instance ------------------------------------------------------------------------------------

Field* Field::Instance() {
    engine::Engine* e = engine::Engine::CurrentOrNull();
    return e ? e->GetInstance<Field>() : nullptr;
}

Field* Field::Instance(engine::Engine& engine) { return engine.GetInstance<Field>(); }

void Field::Awake() {
    stamps_ = &GetEngine().Globals<MatchStamps>();
    // A second board destroys its own object and stops here, so the first one stays the live
    // instance.
    if (!GetEngine().ClaimInstance(*this)) {
        GetEngine().Destroy(gameObject());
        return;
    }
    // The handler on the main camera is preferred; one found elsewhere in the scene is the
    // fallback.
    if (auto* cam = engine::Camera::Main(GetEngine())) cameraHandler = cam->GetComponent<CameraHandler>();
    if (!cameraHandler) cameraHandler = GetEngine().FindObjectOfType<CameraHandler>();
}

void Field::OnDestroy() { GetEngine().ReleaseInstance(*this); }

// ---- start-up ------------------------------------------------------------------------------------

void Field::LoadLevel(std::shared_ptr<const Level> lvl) {
    // Has to come before the move on the next line, which leaves lvl empty.
    PrepareTargets(*lvl);
    level = std::move(lvl);
    size = level->size;
    blockColumn.assign(size_t(size.x), nullptr);
    speedColumns.assign(size_t(size.x), 0.f);
    // Needs level and size in place: the arrays are sized from one and the square types are read
    // from the other.
    GenField();

    Vec3 pivot = fieldPivot ? fieldPivot->transform().position() : Vec3{};
    Vec2 centre = GetCenter();
    Vec3 p = transform().position();
    // Moves the grid by the distance from its measured centre to the pivot. With the centre at (1,
    // 2) and the pivot at the origin, the board shifts by (-1, -2).
    transform().SetPosition(Vec3{p.x + pivot.x - centre.x, p.y + pivot.y - centre.y, p.z + pivot.z});
    // The rectangle is kept where the grid now is: the camera fit and the drop height read it.
    GetCenter();

    // Generated blocks come first because PreCreateItems builds on them: its items replace them
    // and its overlays need a block to lie on.
    GenItems(false);
    PreCreateItems();
    CorrectMatches(GetAllItems());
    CreateArrows();
    ILevelContext::Of(GetEngine()).SetGameState(GameState::Prepare);
    CheckMatches(2);
    StartSequence(RareUpdate());
    auto& res = GetEngine().resources();
    if (res.Exists(DebugSettings::kPath))
        if (auto debug = res.TryLoad<DebugSettings>(DebugSettings::kPath)) SetAI(debug->AI);
    StartSequence(CheckNoMatch());
}

void Field::PrepareTargets(const Level& lvl) { targets = BuildTargetSprites(lvl); }

void Field::GenField() {
    const size_t n = size_t(size.x * size.y);
    squares.assign(n, nullptr);
    items.assign(n, nullptr);
    overlapItems.assign(n, nullptr);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) CreateSquare(x, y);
}

void Field::CreateSquare(int x, int y) {
    auto tmpl = GetEngine().resources().LoadTemplate(squareTemplate.Path());
    GameObject& go = tmpl->InstantiateCopy(GetEngine(), &gameObject());
    go.name = "Square_" + std::to_string(x) + "_" + std::to_string(y);
    Square* square = go.GetComponent<Square>();
    if (!square) {
        GetEngine().log().Error(squareTemplate.Path() + " has no Square component");
        return;
    }
    go.transform().SetLocalPosition(SetSquarePosition(x, y, square->size));
    square->pos = {x, y};
    sqSize = square->size;
    squares[size_t(Cell(x, y))] = square;
    // Cells beyond the end of the level's block list keep the type that the square template gave
    // them.
    if (level && Cell(x, y) < int(level->Blocks.size())) square->type = level->Blocks[size_t(Cell(x, y))].type;
}

// Rows count downwards while world y grows upwards, hence the flipped sign. For a 4 x 4 board of
// unit squares, cell (0, 0) is at (-2, 2) and cell (3, 3) at (1, -1). That is half a square off
// centre, which the shift in LoadLevel evens out.
Vec3 Field::SetSquarePosition(int x, int y, Vec2 squareSize) const {
    return {squareSize.x * (float(x) - float(size.x) * 0.5f), squareSize.y * (float(size.y) * 0.5f - float(y)), 0};
}

void Field::CreateArrows() {
    bool needed = false;
    for (auto& i : items)
        if (i && i->destroyOnBottomRow) needed = true;
    // The bottom marks matter only on boards with an item that is destroyed on the bottom row.
    if (!needed) return;
    for (int x = 0; x < size.x; ++x)
        for (int y = size.y - 1; y >= 0; --y) {
            Square* s = squares[size_t(Cell(x, y))].Get();
            // Marks the lowest square of the column that can be entered, which lies above the last
            // row when the squares below it are closed.
            if (s && s->CanMoveIn()) {
                s->bottom = true;
                break;
            }
        }
}

// ---- cells ---------------------------------------------------------------------------------------

Square* Field::GetSquare(Vec2Int p) const {
    if (!IsInsideField(p) || squares.empty()) return nullptr;
    return squares[size_t(Cell(p.x, p.y))].Get();
}

Square* Field::GetSquare(int x, int y, bool notNull) const {
    // Clamping turns (-1, 3) into (0, 3). The result can still be null when the board is not built
    // or the square could not be created.
    if (notNull && size.x > 0 && size.y > 0) {
        x = std::clamp(x, 0, size.x - 1);
        y = std::clamp(y, 0, size.y - 1);
    }
    return GetSquare(Vec2Int{x, y});
}

Item* Field::GetItem(int x, int y) const {
    if (!IsInsideField({x, y}) || items.empty()) return nullptr;
    return items[size_t(Cell(x, y))].Get();
}

Item* Field::GetOverlapItem(int x, int y) const {
    if (!IsInsideField({x, y}) || overlapItems.empty()) return nullptr;
    return overlapItems[size_t(Cell(x, y))].Get();
}

int Field::GetIndex(const Item& item) const { return item.pos.x + size.x * item.pos.y; }

Vec2Int Field::GetPosition(const Item* /*item*/, int index) const {
    if (size.x <= 0) return {};
    // The inverse of GetIndex: on a board 5 wide, index 7 is column 2, row 1.
    return {index % size.x, index / size.x};
}

std::array<Vec2Int, 4> Field::GetCrossVectors(Vec2Int p) const {
    std::array<Vec2Int, 4> out{};
    for (size_t k = 0; k < around.size(); ++k) {
        Vec2Int n = p + around[k];
        // Neighbours off the board keep their slot as kNoCell, so entry k still belongs to
        // direction around[k].
        out[k] = IsInsideField(n) ? n : kNoCell;
    }
    return out;
}

Vec2 Field::GetWorldPosition(Vec2Int p) const {
    if (Square* s = GetSquare(p)) return s->GetWorldPosition();
    // Without a square the place is computed from the grid, using the size of the square created
    // last.
    return transform().TransformPoint(SetSquarePosition(p.x, p.y, sqSize)).xy();
}

engine::Rect Field::GetWorldRect() const {
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    bool any = false;
    for (auto& s : squares) {
        if (!s) continue;
        Vec2 c = s->GetWorldPosition();
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
        any = true;
    }
    // The zero rectangle also tells the camera fit that there is no board to measure yet.
    if (!any) return {};
    // Square positions are centres, so half a square is added on each side. Unit squares centred
    // from 0 to 3 give a rectangle from -0.5 with width 4.
    float x0 = minX - sqSize.x * 0.5f, y0 = minY - sqSize.y * 0.5f;
    return {x0, y0, maxX + sqSize.x * 0.5f - x0, maxY + sqSize.y * 0.5f - y0};
}

// Also refreshes worldRect, so it has to be called again whenever the grid has moved.
Vec2 Field::GetCenter() {
    worldRect = GetWorldRect();
    return worldRect.Center();
}

// Enters the item in each cell of its rectangle, growing right and down from (x, y); parts outside
// the board are skipped. With destroyItems false, an earlier entry is just overwritten and its
// item stays as it is.
void Field::FillItemsArray(Item* item, int x, int y, Vec2Int itemSize, bool destroyItems) {
    for (int i = 0; i < itemSize.x; ++i)
        for (int j = 0; j < itemSize.y; ++j) {
            Vec2Int c{x + i, y + j};
            if (!IsInsideField(c)) continue;
            auto& entry = items[size_t(Cell(c.x, c.y))];
            if (destroyItems && entry && entry.Get() != item) {
                Item* old = entry.Get();
                // A removed item leaves none of its cells behind, also those outside this rectangle.
                for (auto& e : items)
                    if (e.Get() == old) e = nullptr;
                // Without a pool the removed item is only switched off, not destroyed.
                if (IObjectPool* pool = IObjectPool::Of(GetEngine()))
                    pool->PutBack(old->gameObject());
                else
                    old->gameObject().SetActive(false);
            }
            entry = item;
        }
}

GameObject* Field::GetPooledObject(const std::string& name) {
    GameObject* go = nullptr;
    if (IObjectPool* pool = IObjectPool::Of(GetEngine())) go = pool->GetPooledObject(name, nullptr, true, false);
    if (!go) GetEngine().log().Error(name + " not found in pool");
    return go;
}

std::vector<Ref<Item>> Field::GetAllItems() const {
    // An item covering several cells is listed once, where it comes first; a stamp per listing says
    // whether it already was.
    std::vector<Ref<Item>> out;
    MatchStamps& stamps = stamps_ ? *stamps_ : GetEngine().Globals<MatchStamps>();  // before Awake too
    // A new number for each listing makes all older stamps stale, so they need no clearing.
    const uint64_t listing = ++stamps.listing;
    for (auto& i : items)
        if (Item* item = i.Get(); item && item->listedStamp_ != listing) {
            item->listedStamp_ = listing;
            out.push_back(i);
        }
    return out;
}

// ---- items ---------------------------------------------------------------------------------------

Item* Field::CreateItem(const std::string& name, int index, Vec2Int p, bool fall, int verticalIndex) {
    // The index and the square are checked before the pool is asked, so a refused cell does not
    // take an object out of it.
    if (index < 0 || index >= int(squares.size())) return nullptr;
    Square* square = squares[size_t(index)].Get();
    if (!square || !square->CanMoveIn()) return nullptr;
    GameObject* go = GetPooledObject(name);
    if (!go) return nullptr;
    Item* item = go->GetComponent<Item>();
    if (!item) {
        GetEngine().log().Error(name + " is not a board item");
        go->SetActive(false);
        return nullptr;
    }
    // Clears the whole area the item needs, so blocks already standing there are removed first.
    FillItemsArray(item, p.x, p.y, item->size, true);
    item->index = index;
    item->pos = p;
    Vec2 at = Square::GetWorldPosition(*square, *item);
    item->transform().SetPosition(Vec3{at.x, at.y, 0});
    // The layer number drops by one per row: 20 for row 0, 15 for row 5.
    item->SetLayer(20 - p.y, item->LayerName());
    if (fall) {
        Vec3 q = item->transform().position();
        // Starts above the board, one square higher for each earlier block of the column. With the
        // top edge at 4 and unit squares, verticalIndex 0 starts at 4.32 and verticalIndex 2 at
        // 6.32, so the blocks fall in a stack without overlapping.
        item->transform().SetPosition(
            Vec3{q.x, (worldRect.y + worldRect.height) * 1.08f + square->size.y * float(verticalIndex), q.z});
        item->MoveTo();
    }
    return item;
}

// Fills each column from its lowest reachable cell upwards and returns the new blocks. Going
// bottom up matters: the lowest block gets the lowest start height, and the cell below is already
// filled when a colour is redrawn.
std::vector<Ref<Item>> Field::GenItems(bool fall) {
    std::vector<Ref<Item>> out;
    auto& ctx = ILevelContext::Of(GetEngine());
    for (int x = 0; x < size.x; ++x) {
        // A column is left out while the object registered for it in blockColumn is active.
        if (size_t(x) < blockColumn.size() && blockColumn[size_t(x)] && blockColumn[size_t(x)]->activeInHierarchy())
            continue;
        int y0 = GetBottomEmptySquare(x);
        // Negative when the top cell itself is blocked, so nothing can enter the column.
        if (y0 < 0) continue;
        int k = 0;
        for (int y = y0; y >= 0; --y) {
            if (items[size_t(Cell(x, y))]) continue;
            Item* block = CreateItem("Item", Cell(x, y), {x, y}, fall, k);
            if (!block) continue;
            // Counts created blocks only, so skipped cells leave no gaps in the falling stack.
            ++k;
            out.emplace_back(block);
            // A block that lands on another one is drawn again against its neighbourhood; the cell
            // directly below the new block is (x, y + 1).
            if (ctx.gameState() == GameState::Playing && y + 1 < size.y && items[size_t(Cell(x, y + 1))]) {
                auto except = GetExceptColors(*block);
                block->SetColor(ColorGenerator::GenColor(GetEngine().random(), ctx.maxColors(), except));
            }
        }
    }
    return out;
}

// Places the level's own blocks and overlays over the generated ones. Items set here are marked
// premadeFromEditor, which protects them from the clean-up below and from being recoloured by the
// correction.
void Field::PreCreateItems() {
    for (int x = 0; x < size.x; ++x) {
        int k = 0;
        for (int y = size.y - 1; y >= 0; --y) {
            const int idx = Cell(x, y);
            // A level may list fewer blocks than the board has cells; the rest keep their
            // generated blocks.
            if (idx >= int(level->Blocks.size())) continue;
            const LevelBlock& b = level->Blocks[size_t(idx)];
            // An overlay entry names no block of its own, so it covers the generated block already
            // in the cell.
            if (b.type == BlocksTypes::Overlap) {
                if (Item* under = items[size_t(idx)].Get(); under && !b.template_.Empty())
                    CreateOverlapItem(*under, b.template_.Name());
            } else if (b.type == BlocksTypes::Item && !b.template_.Empty()) {
                Item* item = CreateItem(b.template_.Name(), idx, {x, y}, false, k);
                if (!item) continue;
                ++k;
                item->SetColor(b.color);
                item->Rotate(b.rotate ? -90.f : 0.f);
                item->premadeFromEditor = true;
                if (ILayeredBlock* layers = item->LayeredBlock()) {
                    layers->SetColor(item->Color());
                    layers->ChangeLayer(b.layer);
                }
                if (!b.overlapBlockObject.Empty()) CreateOverlapItem(*item, b.overlapBlockObject.Name());
            }
        }
    }

    // Nothing generated stands under a fixed item: those cells start empty unless the designer filled them.
    for (auto& ref : GetAllItems()) {
        Item* item = ref.Get();
        if (!item || item->premadeFromEditor) continue;
        // Looks at every row above the block, not just the next one: a single fixed item anywhere
        // higher in the column is enough to remove it.
        for (int y = item->pos.y - 1; y >= 0; --y) {
            Item* above = GetItem(item->pos.x, y);
            if (above && (above->fixedPosition || above->IsOverlapFixed(*this))) {
                item->PutBackIntoPool(0);
                break;
            }
        }
    }
    // Blocks sent back above may still be listed, and a cell counts as empty only once its entry
    // is null.
    for (auto& e : items)
        if (e && !e->gameObject().activeSelf()) e = nullptr;
}

// The colours a new block should avoid: those seen at least twice in the 5 x 5 cells around it,
// most frequent first. At most maxColors - 2 are returned, which leaves at least two to draw from.
// With 4 colours and counts of 6, 3, 2 and 1 for colours 0, 2, 1 and 3, the result is {0, 2}.
std::vector<int> Field::GetExceptColors(const Item& item) const {
    std::vector<std::pair<int, int>> counts;  // colour, count; in order of first sight
    for (int y = item.pos.y - 2; y <= item.pos.y + 2; ++y)
        for (int x = item.pos.x - 2; x <= item.pos.x + 2; ++x) {
            Item* other = GetItem(x, y);
            if (!other) continue;
            int c = other->Color();
            auto it = std::find_if(counts.begin(), counts.end(), [c](auto& e) { return e.first == c; });
            if (it == counts.end())
                counts.emplace_back(c, 1);
            else
                ++it->second;
        }
    std::erase_if(counts, [](auto& e) { return e.second < 2; });
    // The stable sort leaves equally frequent colours in the order they were met, from the top
    // left.
    std::stable_sort(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second > b.second; });
    const int keep = std::max(0, ILevelContext::Of(GetEngine()).maxColors() - 2);
    std::vector<int> out;
    for (auto& [c, n] : counts) {
        if (int(out.size()) >= keep) break;
        out.push_back(c);
    }
    return out;
}

void Field::CorrectMatches(std::vector<Ref<Item>> /*list*/) {
    // The correction's loop tests the recorded groups at once, so they have to match the board
    // before it starts.
    CheckMatches(2);
    auto limit = ILevelContext::Of(GetEngine()).bonusMatch().MaxMatchesNonBonus();
    if (!limit) {
        GetEngine().log().Warning("the bonus table has no row without a bonus; board colours are left as drawn");
        return;
    }
    correctionSequence = StartSequence(CorrectMatchesSequence(*limit));
}

// Tells whether a group exceeds the limit and holds at least one block that may be recoloured.
// With a limit of 4, five blocks with one generated among them count, while five placed by the
// designer do not. References that have gone empty are not counted.
bool Field::HasOversizedGroup(int maxMatchesNonBonus) const {
    for (auto& g : ILevelContext::Of(GetEngine()).matches()) {
        int live = 0;
        bool changeable = false;
        for (auto& i : g.items)
            if (i) {
                ++live;
                changeable = changeable || !i->premadeFromEditor;
            }
        if (live > maxMatchesNonBonus && changeable) return true;
    }
    return false;
}

engine::Task Field::CorrectMatchesSequence(int maxMatchesNonBonus) {
    auto& ctx = ILevelContext::Of(GetEngine());
    // A group made only of the designer's blocks stays as placed, so it does not keep the loop going.
    while (HasOversizedGroup(maxMatchesNonBonus) && ctx.gameState() != GameState::CameraAnimation) {
        // One round per fixed step, so a board that needs many rounds does not hold up the frame.
        co_await engine::FixedStep();
        // The blocks are gathered first and recoloured afterwards, so the groups are not walked
        // while colours change.
        std::vector<Ref<Item>> recolour;
        for (auto& g : ctx.matches()) {
            int live = 0;
            for (auto& i : g.items)
                if (i) ++live;
            if (live <= maxMatchesNonBonus) continue;
            for (auto& i : g.items)
                if (i && !i->premadeFromEditor) recolour.push_back(i);
        }
        for (auto& i : recolour)
            if (i && !i->colorComponent.empty() && i->colorComponent[0])
                i->colorComponent[0]->RandomizeColor(GetExceptColors(*i));
        // Rebuilds the groups for the loop's condition, which would otherwise judge the old
        // colours.
        CheckMatches(2);
    }
}

void Field::DeleteItem(const Item& item) {
    if (!IsInsideField(item.pos) || items.empty()) return;
    auto& entry = items[size_t(Cell(item.pos.x, item.pos.y))];
    // Only its own entry: a later item may already stand in the cell it left.
    if (entry.Get() == &item) entry = nullptr;
}

// Lays a pooled overlay on an item's cell. It is kept in overlapItems and on the square, apart
// from items, so the covered block keeps its own entry.
Item* Field::CreateOverlapItem(Item& item, const std::string& templateName) {
    GameObject* go = GetPooledObject(templateName);
    if (!go) return nullptr;
    Item* overlay = go->GetComponent<Item>();
    // Casting a null pointer gives null, so the check below covers both a missing Item and one
    // that is not an overlay.
    auto* ov = dynamic_cast<IOverlapItem*>(overlay);
    if (!overlay || !ov) {
        GetEngine().log().Error(templateName + " is not an overlay item");
        go->SetActive(false);
        return nullptr;
    }
    const int idx = item.pos.x + size.x * item.pos.y;
    overlapItems[size_t(idx)] = overlay;
    if (Square* s = squares[size_t(idx)].Get()) s->overlapItem = overlay;
    // The overlay decides whether the block under it can be touched, replacing the block's own
    // setting.
    item.touchable = ov->CanBeTouch();
    overlay->index = idx;
    overlay->pos = item.pos;
    overlay->transform().SetPosition(item.transform().position());
    // Keeps the overlay's order well above its block: an order of 15 and a multiplicator of 1 give
    // 114.
    overlay->SetLayer(item.SortingOrder() + 100 - overlay->layerMultiplicator, overlay->LayerName());
    return overlay;
}

// The lowest row that blocks entering from the top can reach. A blocking item in row 3 gives 2,
// since its cell is taken; a blocking overlay in row 3 gives 3, since the cell under it can still
// be filled. A blocking item in row 0 gives -1, and an open column of 9 rows gives 8.
int Field::GetBottomEmptySquare(int x) const {
    for (int y = 0; y < size.y; ++y) {
        if (Item* i = GetItem(x, y); i && !i->canFallThrough) return y - 1;
        if (Item* o = GetOverlapItem(x, y); o && !o->canFallThrough) return y;
    }
    return size.y - 1;
}

}  // namespace tapfall
