/*
 * Carries out what bonuses do to the field: it finds items by line, area or chance, hits them,
 * shows the score and plays combined effects. Queries return each item once, and the destroying
 * methods work from their results or from their own scan of cells. Longer combinations run as
 * coroutines on the field, so they can outlast the BonusBoard object that started them. Items and
 * field may vanish during a wait or a hit, which is why they are held by references and tested
 * again before use.
 */
#include "items/BonusBoard.h"

#include <algorithm>
#include <exception>

#include "board/CameraHandler.h"
#include "board/Field.h"
#include "board/ILevelContext.h"
#include "board/Item.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ObjectTemplate.h"
#include "engine/Resources.h"
#include "engine/Tween.h"
#include "items/BonusRocketEffectData.h"

namespace tapfall {

using engine::GameObject;
using engine::Ref;
using engine::Task;
using engine::Vec2Int;
using engine::Vec3;

namespace {

// Drops null and repeats, keeping the order of first sight; a big item found in several cells is
// therefore hit and scored once.
void AddOnce(std::vector<Item*>& out, Item* item) {
    if (item && std::find(out.begin(), out.end(), item) == out.end()) out.push_back(item);
}

// Gathering of a rocket and a bomb: the second flies to the first, both leave, the combined effect
// takes over and reports through its callBack.
Task BombRocketSequence(Ref<Field> field, BonusItem::UseRef item1, BonusItem::UseRef item2,
                        std::function<void()> callback, float time) {
    // Both items are looked up again after the wait, as these pointers may be dead by then.
    BonusItem* first = item1.Get();
    BonusItem* second = item2.Get();
    // The second item may be missing, but without the first there is no meeting place. The
    // callback still runs, so the caller is not left waiting.
    if (!field || !first) {
        if (callback) callback();
        co_return;
    }
    const Vec3 at = first->transform().position();
    const Vec2Int cell = first->pos;
    // Both stay where they gather: the refill must not move them meanwhile.
    first->falling = true;
    if (second) {
        second->falling = true;
        // Drawn one step above the first: if that has order 5, the second gets 6 and passes over
        // it.
        second->SetLayer(first->SortingOrder() + 1, second->LayerName());
        // Only x and y move to the first item; the second keeps its own z.
        engine::DOMove(second->gameObject(), Vec3{at.x, at.y, second->transform().position().z}, time);
    }
    co_await engine::Wait(time);
    if (!field) {
        if (callback) callback();
        co_return;
    }
    if (BonusItem* b = item1.Get()) b->PutBackIntoPool(0);
    if (BonusItem* b = item2.Get()) b->PutBackIntoPool(0);
    BonusBoard board(*field);
    GameObject* go = board.CreateEffect("DoubleBonusPrefabs/RocketBomb", at);
    auto* effect = go ? go->GetComponent<BonusRocketEffectData>() : nullptr;
    // An effect object without this component could not report back, so it is removed and the
    // callback runs here.
    if (!effect) {
        if (go) field->GetEngine().Destroy(*go);
        if (callback) callback();
        co_return;
    }
    effect->bonusItems = {item1, item2};
    // From here the effect holds the callback; this coroutine must not run it as well.
    effect->callBack = std::move(callback);
    effect->SetPos(cell);
    co_await engine::Wait(time * 2);
}

}  // namespace

// ---- queries -------------------------------------------------------------------------------------

Item* BonusBoard::GetItem(int x, int y) const { return field_->GetItem(x, y); }

// An item belongs to the row of its own pos. One with pos.y 4 that also covers row 5 is returned
// for row 4 and not for row 5.
std::vector<Item*> BonusBoard::GetRow(int row) const {
    std::vector<Item*> out;
    for (int x = 0; x < field_->size.x; ++x)
        if (Item* i = GetItem(x, row); i && i->pos.y == row) AddOnce(out, i);
    return out;
}

std::vector<Item*> BonusBoard::GetColumn(int col) const {
    std::vector<Item*> out;
    for (int y = 0; y < field_->size.y; ++y)
        if (Item* i = GetItem(col, y); i && i->pos.x == col) AddOnce(out, i);
    return out;
}

std::array<Item*, 4> BonusBoard::GetItemsCross(const Item& item) const { return field_->GetItemsCross(item); }

// A square of 2 * radius + 1 cells a side: radius 2 around (4, 4) scans 2 to 6 both ways, 25
// cells. Cells past the edge are asked for too.
std::vector<Item*> BonusBoard::GetItemsAround(Vec2Int pos, int radius) const {
    std::vector<Item*> out;
    for (int x = pos.x - radius; x <= pos.x + radius; ++x)
        for (int y = pos.y - radius; y <= pos.y + radius; ++y) AddOnce(out, GetItem(x, y));
    return out;
}

// Tests the item's world position, not its cell or its extent: a big item partly inside the bounds
// but positioned outside them is left out.
std::vector<Item*> BonusBoard::GetNearItems(engine::Rect bounds) const {
    std::vector<Item*> out;
    for (auto& ref : field_->items)
        if (Item* i = ref.Get(); i && bounds.Contains(i->transform().position().xy())) AddOnce(out, i);
    return out;
}

// Takes the columns left of, at and right of pos. At pos (0, 3) the left neighbour is outside and
// falls back to column 0, so only columns 0 and 1 are collected.
std::vector<Item*> BonusBoard::GetDoubleRocketLaunchHorizontal(Vec2Int pos) const {
    std::vector<Item*> out;
    std::vector<int> columns;
    for (Vec2Int p : {pos + Vec2Int{-1, 0}, pos, pos + Vec2Int{1, 0}}) {
        if (!field_->IsInsideField(p)) p = pos;
        // A line that collapsed onto the centre is not counted twice.
        if (std::find(columns.begin(), columns.end(), p.x) != columns.end()) continue;
        columns.push_back(p.x);
        for (Item* i : GetColumn(p.x)) AddOnce(out, i);
    }
    return out;
}

// The same for rows: the one above, the centre and the one below, with an outside row falling back
// to the centre.
std::vector<Item*> BonusBoard::GetDoubleRocketLaunchVertical(Vec2Int pos) const {
    std::vector<Item*> out;
    std::vector<int> rows;
    for (Vec2Int p : {pos + Vec2Int{0, 1}, pos, pos + Vec2Int{0, -1}}) {
        if (!field_->IsInsideField(p)) p = pos;
        if (std::find(rows.begin(), rows.end(), p.y) != rows.end()) continue;
        rows.push_back(p.y);
        for (Item* i : GetRow(p.y)) AddOnce(out, i);
    }
    return out;
}

// Draws at random until enough different items are found. The result can be shorter than count, or
// empty, so callers must go by its size.
std::vector<Ref<Item>> BonusBoard::GetRandomItems(int count, bool simpleItem, bool notNear) const {
    std::vector<Item*> candidates;
    for (auto& ref : field_->items) {
        Item* i = ref.Get();
        // Every occupied cell is a candidate (a big item once per cell it covers); plain blocks only
        // with simpleItem.
        if (!i || (simpleItem && !i->gameObject().CompareTag("Item"))) continue;
        candidates.push_back(i);
    }
    // A negative count becomes 0, and a count above the number of cells is cut to it.
    const int wanted = std::clamp(count, 0, int(field_->items.size()));
    std::vector<Item*> chosen;
    auto& random = field_->GetEngine().random();
    for (int attempt = 1; int(chosen.size()) < wanted; ++attempt) {
        // Repeated draws can go on finding nothing new, for instance when 5 items are wanted and
        // only 3 exist; after 1000 draws the loop settles for what it has.
        if (attempt > 1000 && int(chosen.size()) < count) break;
        if (candidates.empty()) return {};
        Item* pick = candidates[size_t(random.Range(0, int(candidates.size())))];
        // notNear means no shared row or column with an earlier pick. It holds for the first 100
        // draws only, so that a crowded field can still fill the list.
        if (notNear && attempt <= 100) {
            bool near = std::any_of(chosen.begin(), chosen.end(),
                                    [pick](Item* c) { return c->pos.x == pick->pos.x || c->pos.y == pick->pos.y; });
            if (near) continue;
        }
        if (std::find(chosen.begin(), chosen.end(), pick) == chosen.end()) chosen.push_back(pick);
    }
    return {chosen.begin(), chosen.end()};
}

// ---- destruction ---------------------------------------------------------------------------------

void BonusBoard::DestroyRow(int row, const Item* itemExcept) {
    auto items = GetRow(row);
    // References, because hitting one item may remove another further along the line.
    std::vector<Ref<Item>> line(items.begin(), items.end());
    for (auto& i : line)
        if (i && i.Get() != itemExcept && i->explodable) i->DestroyItemStart(false, 0, false, "", false);
}

void BonusBoard::DestroyColumn(int col, const Item* itemExcept) {
    auto items = GetColumn(col);
    std::vector<Ref<Item>> line(items.begin(), items.end());
    for (auto& i : line)
        if (i && i.Get() != itemExcept && i->explodable) i->DestroyItemStart(false, 0, false, "", false);
}

// Hits the 3 x 3 cells around the bomb, then ends the bomb itself. The bomb goes last, so its cell
// and position are read beforehand.
void BonusBoard::DestroyAround(BonusItem& bomb) {
    Shake();
    const Vec2Int at = bomb.pos;
    const Vec3 where = bomb.transform().position();
    const bool preWin = ILevelContext::Of(field_->GetEngine()).gameState() == GameState::PreWinAnimation;
    int sum = 0;
    std::vector<Item*> seen;
    for (int x = at.x - 1; x <= at.x + 1; ++x)
        for (int y = at.y - 1; y <= at.y + 1; ++y) {
            Item* item = GetItem(x, y);
            // A big item covering several of the nine cells is handled at the first one only.
            if (!item || std::find(seen.begin(), seen.end(), item) != seen.end()) continue;
            seen.push_back(item);
            if (item != &bomb && item->explodable) {
                // The pre-win sequence sets the remaining bonuses off itself, one after another.
                if (item->Bonus() && preWin) continue;
                // Added before the hit, while the item is sure to exist.
                sum += item->score;
                item->DestroyItemStart(false, 0, false, "", false);
            } else if (Item* overlay = item->overlapItem(); overlay && overlay->gameObject().activeInHierarchy()) {
                overlay->DestroyItemFinish(0, false, "", false);
            }
        }
    bomb.FinishOwnDestruction();
    ShowScorePop(sum, where);
}

// Hits every other matchable, explodable item of the same colour, then the given item. That one is
// destroyed without those tests, and its score is not in the sum.
void BonusBoard::DestroyColor(Item& item) {
    const int color = item.Color();
    // The list is complete before the first hit, so changes to the field during the hits cannot
    // disturb the search.
    std::vector<Ref<Item>> targets;
    for (auto& ref : field_->GetAllItems())
        if (ref && ref.Get() != &item && ref->matchable && ref->explodable && ref->Color() == color)
            targets.push_back(ref);
    int sum = 0;
    for (auto& t : targets)
        if (t) {
            sum += t->score;
            t->DestroyItemStart(false, 0, false, "", false);
        }
    ShowScorePop(sum, item.transform().position());
    item.DestroyItemStart(false, 0, false, "", false);
}

void BonusBoard::DestroyBombBomb(Vec2Int pos, const BonusItem::UseRef& item1, const BonusItem::UseRef& item2,
                                 std::function<void()> callback) {
    Shake(0.2, 1, 25);
    // Marked on the use as well as on the item, because the use can still be asked when the item
    // is gone.
    for (auto* use : {&item1, &item2})
        if (use->State()) use->State()->activated = true;
    if (BonusItem* b = item1.Get()) b->activated = true;
    if (BonusItem* b = item2.Get()) b->activated = true;
    auto keep = BonusItem::NotAnyIsBonus(item1, item2);
    std::vector<Ref<Item>> hit;
    for (Item* i : GetItemsAround(pos, 2))
        if (keep(i)) hit.emplace_back(i);
    // Scores are summed in a pass of their own: if three items of 10 are found and the first hit
    // also removes the others, the sum is still 30.
    int sum = 0;
    for (auto& i : hit)
        if (i) sum += i->score;
    for (auto& i : hit)
        if (i) i->DestroyItemStart(false, 0, false, "", false);
    auto p = field_->GetWorldPosition(pos);
    ShowScorePop(sum, Vec3{p.x, p.y, 0});
    if (callback) callback();
}

// ---- combinations --------------------------------------------------------------------------------

void BonusBoard::AnimateBombRocket(BonusItem& item1, BonusItem& item2, std::function<void()> callback, float time) {
    // The order matters: item1 is the meeting place and item2 flies to it.
    Run(BombRocketSequence(field_, &item1, &item2, std::move(callback), time));
}

void BonusBoard::PinwheelEffectFinish(std::function<void()> callback, std::vector<BonusItem::UseRef> list2, int sc,
                                      BonusItem::UseRef item, BonusItem::UseRef secondBonus, bool finishedAlready) {
    Run(PinwheelEffect(std::move(callback), std::move(list2), sc, std::move(item), std::move(secondBonus),
                       finishedAlready));
}

// Ends the pair unless that is already done, sets off the listed bonuses one by one, waits until
// all have ended, then shows sc and runs the callback. An empty list goes straight to the score.
Task BonusBoard::PinwheelEffect(std::function<void()> callback, std::vector<BonusItem::UseRef> list2, int sc,
                                BonusItem::UseRef item, BonusItem::UseRef secondBonus, bool finishedAlready) {
    // A copy for use after the waits, when this BonusBoard may no longer exist.
    Ref<Field> field = field_;
    if (!finishedAlready) {
        if (BonusItem* b = secondBonus.Get()) b->FinishOwnDestruction();
        if (BonusItem* b = item.Get()) b->FinishOwnDestruction();
    }
    for (auto& entry : list2) {
        BonusItem* b = entry.Get();
        // Tested at each entry's turn, since an earlier bonus may have removed this one or set it
        // off.
        if (!b || !b->OnBoard() || !b->explodable || b->activated) continue;
        // Its end is kept in its use, which the wait below reads.
        b->ActivateBonus(false, {});
        // Half a second between starts: three bonuses start at 0, 0.5 and 1. Skipped entries add
        // no wait.
        co_await engine::Wait(0.5);
    }
    // Whoever set them off (this sequence, the conversion, another effect's hit), each entry reports
    // through its use; one that never went off is not waited for.
    // Made before the wait: GCC 12 destroys a capturing lambda made inside a co_await twice.
    std::function<bool()> allEnded = [&list2] {
        return std::all_of(list2.begin(), list2.end(), [](const BonusItem::UseRef& e) { return e.Finished(); });
    };
    co_await engine::WaitUntil(allEnded);
    if (field) {
        BonusBoard board(*field);
        board.ShowScorePop(sc, field->transform().position());
    }
    if (callback) callback();
}

// ---- helpers -------------------------------------------------------------------------------------

engine::SequenceHandle BonusBoard::Run(Task task) { return field_->StartSequence(std::move(task)); }

// Returns null when the template cannot be loaded or copied; the failure is logged and callers
// must test the result. The given z is dropped and 0 is used.
GameObject* BonusBoard::CreateEffect(const std::string& path, Vec3 position, float rotation) {
    auto& e = field_->GetEngine();
    try {
        GameObject& go = e.resources().LoadTemplate(path)->InstantiateCopy(e);
        go.transform().SetPosition(Vec3{position.x, position.y, 0});
        go.transform().SetRotation(rotation);
        return &go;
    } catch (const std::exception& ex) {
        e.log().Error(std::string("bonus effect ") + path + ": " + ex.what());
        return nullptr;
    }
}

// Without a camera handler this does nothing, while the version with arguments still shakes the
// main camera.
void BonusBoard::Shake() {
    if (field_->cameraHandler) field_->cameraHandler->Shake();
}

void BonusBoard::Shake(double duration, float strength, int vibrato) {
    CameraHandler* handler = field_->cameraHandler.Get();
    engine::Camera* cam = engine::Camera::Main(field_->GetEngine());
    // Leaves before the shake flag is set; otherwise the flag would stay on and block later
    // shakes.
    if (!cam) return;
    // One shake at a time, ending where the camera rests.
    if (handler) {
        if (handler->shake) return;
        handler->shake = true;
    }
    Ref<CameraHandler> h = handler;
    Ref<GameObject> camObject = &cam->gameObject();
    // The handler's saved place is preferred, as the camera may be away from it at this moment.
    const Vec3 rest = handler ? handler->savepos : cam->transform().position();
    engine::DOShakePosition(cam->gameObject(), duration, Vec3{strength, strength, strength}, vibrato, 180, false, true)
        .OnKill([h, camObject, rest] {
            if (camObject) camObject->transform().SetPosition(rest);
            if (h) h->shake = false;
        });
}

void BonusBoard::BlockColumn(int x, GameObject* blocker) {
    // A column outside the field is ignored: with a width of 9, only 0 to 8 are accepted.
    if (x < 0 || x >= field_->size.x || size_t(x) >= field_->blockColumn.size()) return;
    // One blocker per column; a later one replaces the earlier.
    field_->blockColumn[size_t(x)] = blocker;
}

// Frees the columns held by the blocker or by an object below it in the hierarchy, so passing the
// root of an effect is enough. Columns held by others stay blocked.
void BonusBoard::ReleaseColumns(const GameObject* blocker) {
    if (!blocker) return;
    for (auto& entry : field_->blockColumn) {
        GameObject* go = entry.Get();
        if (go && (go == blocker || go->transform().IsChildOf(blocker->transform()))) entry = nullptr;
    }
}

// Callers pass their sum unchecked, so 0 arrives here when nothing scored.
void BonusBoard::ShowScorePop(int value, Vec3 position) {
    ILevelContext::Of(field_->GetEngine()).ShowScorePop(value, position);
}

}  // namespace tapfall
