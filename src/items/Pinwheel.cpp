/*
 * Clears every item of the pinwheel's colour, or sweeps the board column by column when two
 * pinwheels meet. A lone pinwheel goes from ActivateBonus straight to Effect; a combination first
 * passes through Gather, which brings both items together. Both coroutines run on the BonusBoard
 * and look the field and items up again after a wait, since any of them may be gone by then. The
 * callback is either called on an early exit or handed on to PinwheelEffectFinish.
 */
#include "items/Pinwheel.h"

#include <algorithm>

#include "board/Field.h"
#include "board/IBoardSounds.h"
#include "board/ILevelContext.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ObjectTemplate.h"
#include "engine/Resources.h"
#include "engine/Tween.h"
#include "items/BonusBoard.h"
#include "items/Lightning.h"
#include "items/OverlapItem.h"

namespace tapfall {

using engine::Ref;
using engine::Task;
using engine::Vec2Int;
using engine::Vec3;

namespace {

// Effect asks for clip 1 at the wind-up and clip 0 with the beams; an index past the end of the
// list plays nothing.
void PlayPinwheelClip(engine::Engine& e, size_t index) {
    IBoardSounds* sounds = IBoardSounds::Of(e);
    if (!sounds) return;
    const auto& clips = sounds->PinWheelSounds();
    if (index < clips.size()) sounds->PlayOneShot(clips[index]);
}

// Still the item that stood in the cell when the beam left.
bool StillAt(Field& field, const Ref<Item>& item, Vec2Int cell) {
    // During the beam's wait the item may have been destroyed, pooled or moved, so it must exist,
    // be active and still be what the field holds in that cell.
    Item* i = item.Get();
    return i && i->gameObject().activeInHierarchy() && field.GetItem(cell) == i;
}

Vec3 PositionOf(const Item* item) { return item ? item->transform().position() : Vec3{}; }

}  // namespace

// The fields are listed by hand: a new member that copies should keep must be added here too.
Pinwheel::Pinwheel(const Pinwheel& o)
    : BonusItem(o),
      rotateSpeed(o.rotateSpeed),
      childTransform(o.childTransform),
      LightningPrefab(o.LightningPrefab),
      saveRotateSpeed(o.saveRotateSpeed),
      colorComponents(o.colorComponents),
      burstName(o.burstName) {}

void Pinwheel::Awake() {
    BonusItem::Awake();
    if (!childTransform)
        if (auto* t = transform().Find("Sprites")) childTransform = &t->gameObject();
    if (colorComponents.empty() && childTransform)
        for (auto* c : childTransform->GetComponentsInChildren<ColorComponent>(true)) colorComponents.emplace_back(c);
    // Saved before Effect can change the speed to -1; OnEnable puts this value back when the
    // pinwheel is reused.
    saveRotateSpeed = rotateSpeed;
}

void Pinwheel::OnEnable() {
    BonusItem::OnEnable();
    rotateSpeed = saveRotateSpeed;
    if (childTransform) childTransform->transform().SetLocalRotation(0);
}

void Pinwheel::Update() {
    if (childTransform) {
        auto& t = childTransform->transform();
        // rotateSpeed is the turn per Update call, not per second.
        t.SetLocalRotation(t.localRotation() + rotateSpeed);
    }
}

void Pinwheel::ActivateBonus(bool byTouch, std::function<void()> callback) {
    // The callback is moved into done, so from here on only done can report the end.
    auto done = BeginActivation(byTouch, std::move(callback));
    if (!done) return;
    // Off the board there is nothing to clear; the caller still hears the end.
    if (!gameObject().activeInHierarchy()) {
        done();
        return;
    }
    AddMove();
    ActivationEffect(std::move(done), nullptr);
}

void Pinwheel::DoubleBonusStartAnimation(BonusItem& secondBonus, std::function<void()> callback, float time) {
    AnimateDouble(secondBonus, time, std::move(callback));
}

void Pinwheel::AnimateDouble(BonusItem& secondBonus, float time, std::function<void()> callback) {
    Field* f = Board();
    // With no board nothing can run, so the end is reported at once and the caller is not left
    // waiting.
    if (!f) {
        if (callback) callback();
        return;
    }
    BonusBoard(*f).Run(Gather(f, UseRef(this), UseRef(&secondBonus), time, std::move(callback)));
}

void Pinwheel::ActivationEffect(std::function<void()> callback, BonusItem* secondBonus) {
    Field* f = Board();
    if (!f) {
        if (callback) callback();
        return;
    }
    BonusBoard(*f).Run(Effect(f, UseRef(this), UseRef(secondBonus), std::move(callback)));
}

void Pinwheel::CreateLightning(Vec3 from, Vec3 to) {
    if (LightningPrefab.Empty()) return;
    Field* f = Board();
    if (!f) return;
    // Made at the origin, because the beam takes its place from pos1 and pos2.
    engine::GameObject* go = BonusBoard(*f).CreateEffect(LightningPrefab.Path(), Vec3{});
    if (!go) return;
    if (auto* beam = go->GetComponent<Lightning>()) {
        beam->pos1 = from.xy();
        beam->pos2 = to.xy();
        beam->SetColor(Color());
        // Draws at once, so the ends and the colour must already be set.
        beam->StartLightning();
    }
}

void Pinwheel::Burst() {
    Field* f = Board();
    if (!f || burstName.empty()) return;
    if (engine::GameObject* go = f->GetPooledObject(burstName)) go->transform().SetPosition(transform().position());
}

void Pinwheel::HitWithBeam(Item& item, int& sum) {
    sum += item.score;
    item.latestMoveCounter = 0;
    // Otherwise the hit would remove only the overlay and leave the item of the colour standing.
    if (auto* overlay = dynamic_cast<OverlapItem*>(item.overlapItem())) overlay->destroyWithItem = true;
    item.DestroyItemStart(false, 0, false, "", true);
}

Task Pinwheel::Gather(Ref<Field> field, UseRef self, UseRef second, float time, std::function<void()> callback) {
    auto* p = static_cast<Pinwheel*>(self.Get());
    BonusItem* s = second.Get();
    if (!field || !p) {
        if (callback) callback();
        co_return;
    }
    if (s) {
        // Above the blocks while they meet: the items' own drawing layer (the board's squares draw
        // over the default one here), the pinwheel over its partner.
        s->SetLayer(99, s->LayerName());
        p->SetLayer(200, p->LayerName());
        p->secondPos = s->transform().position();
        const Vec3 a = p->transform().position(), b = s->transform().position();
        // Partners at (2, 1) and (3, 1) meet at (2.5, 1). Each keeps its own z in the moves below.
        const Vec3 mid{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, 0};
        // Both stay where they meet: the refill must not move them meanwhile.
        p->falling = true;
        s->falling = true;
        engine::DOMove(p->gameObject(), Vec3{mid.x, mid.y, a.z}, time);
        engine::DOMove(s->gameObject(), Vec3{mid.x, mid.y, b.z}, time);
    }
    // As long as the two moves, so the effect starts when the items meet.
    co_await engine::Wait(time);
    // Both items are looked up again, as p and s may be stale after the wait. If only the partner
    // is gone, the effect runs as that of a lone pinwheel.
    if (auto* q = static_cast<Pinwheel*>(self.Get()))
        q->ActivationEffect(std::move(callback), second.Get());
    else if (callback)
        callback();
}

Task Pinwheel::Effect(Ref<Field> field, UseRef self, UseRef second, std::function<void()> callback) {
    auto* p = static_cast<Pinwheel*>(self.Get());
    if (!field || !p) {
        if (callback) callback();
        co_return;
    }
    auto& e = field->GetEngine();
    // Colour and partner's kind are copied now, because either item may be gone after a wait.
    const int color = p->Color();
    const BonusItemTypes secondKind = second.State() ? second.State()->type : BonusItemTypes::None;
    // Another pinwheel as partner gives the sweep, any other bonus gives a conversion, and no
    // partner gives the plain clearing of one colour.
    const bool sweep = second && secondKind == BonusItemTypes::Pinwheel;
    const bool conversion = second && !sweep;
    const std::string madeName = conversion ? TemplateName(secondKind) : std::string();
    // If the pinwheel goes during a wait, beams and bursts are left out but the destruction
    // carries on.
    auto pinwheel = [&self] { return static_cast<Pinwheel*>(self.Get()); };
    auto beam = [&](Item* target) {
        if (Pinwheel* q = pinwheel()) q->CreateLightning(q->transform().position(), PositionOf(target));
    };
    auto burst = [&] {
        if (Pinwheel* q = pinwheel()) q->Burst();
    };

    // Wind-up: on top of everything, spinning the other way, growing.
    if (sweep) {
        // Gives the parts different colours: four parts get 2, 5, 0 and 4, and parts after the
        // sixth keep theirs.
        static constexpr int kRainbow[6] = {2, 5, 0, 4, 3, 1};
        for (size_t k = 0; k < p->colorComponents.size() && k < 6; ++k)
            if (p->colorComponents[k]) p->colorComponents[k]->SetColor(kRainbow[k]);
    }
    PlayPinwheelClip(e, 1);
    p->SetLayer(1000, "UI");
    p->rotateSpeed = -1;
    // Set here as well, since a lone pinwheel never passes through Gather; it keeps the refill
    // from moving it.
    p->falling = true;
    if (p->childTransform) engine::DOScale(p->childTransform->transform(), 1.2f, 1.0).SetLink(p->gameObject());
    co_await engine::Wait(1.0);
    // The board can go away while the coroutine waits; the caller must still hear the end.
    if (!field) {
        if (callback) callback();
        co_return;
    }

    int sc = 0;
    if (sweep) {
        // Both are marked before the first column is hit. The loop skips them, and they end
        // through FinishOwnDestruction after the last column.
        if (BonusItem* q = self.Get()) q->activated = true;
        if (BonusItem* q = second.Get()) q->activated = true;
        for (int x = 0; x < field->size.x; ++x) {
            auto column = BonusBoard(*field).GetColumn(x);
            // A copy, because the hits below change the column while it is being walked.
            std::vector<Ref<Item>> line(column.begin(), column.end());
            for (auto& ref : line) {
                Item* it = ref.Get();
                // An earlier hit of this column may have set off a bonus that cleared it meanwhile.
                if (!it || !it->gameObject().activeInHierarchy() || field->GetItem(it->pos) != it) continue;
                if (!it->explodable || self.Is(it) || second.Is(it)) continue;
                beam(it);
                sc += it->score;
                // An active overlay takes the hit in the item's place, and destroyWithItem is not
                // forced as it is in HitWithBeam. The item's score counts either way.
                Item* overlay = it->overlapItem();
                if (overlay && overlay->gameObject().activeInHierarchy())
                    overlay->DestroyItemStart(false, 0, false, "", false);
                else
                    it->DestroyItemStart(false, 0, false, "", true);
            }
            PlayPinwheelClip(e, 0);
            // One wait per column, not per beam: a board nine columns wide takes 0.9 s.
            co_await engine::Wait(0.1);
            if (!field) {
                if (callback) callback();
                co_return;
            }
        }
        if (BonusItem* q = second.Get()) q->FinishOwnDestruction();
        if (BonusItem* q = self.Get()) q->FinishOwnDestruction();
        co_await engine::Wait(0.2);
        if (!field) {
            if (callback) callback();
            co_return;
        }
        BonusBoard(*field).PinwheelEffectFinish(std::move(callback), {}, sc, self, second, true);
        co_return;
    }

    std::vector<UseRef> list2;
    auto& ctx = ILevelContext::Of(e);
    // Destroys the target of a beam that is still in its cell and, in a conversion, makes the second
    // bonus's kind there.
    auto strike = [&](const Ref<Item>& target, Vec2Int cell) {
        if (!StillAt(*field, target, cell)) return;
        HitWithBeam(*target, sc);
        if (!conversion) return;
        // Cells are numbered row by row: on a board 9 wide, cell (2, 3) is 2 + 9 * 3 = 29, and the
        // loop below turns 29 back into (2, 3).
        const int index = cell.x + field->size.x * cell.y;
        if (Item* made = field->CreateItem(madeName, index, cell)) {
            // Kept in the order made; they are set off only after the whole colour has been dealt
            // with.
            if (auto* b = dynamic_cast<BonusItem*>(made)) list2.emplace_back(b);
            ctx.DestroyingBonusesList().emplace_back(made);
        }
    };

    // The sweep in cell order: every item of the colour as it is when its cell is reached.
    int visited = 0;
    const int cells = field->size.x * field->size.y;
    for (int idx = 0; idx < cells && field; ++idx) {
        const Vec2Int cell{idx % field->size.x, idx / field->size.x};
        Item* it = field->GetItem(cell);
        // A big item is visited at its own (top-left) cell only.
        if (!it || it->pos != cell || it->Color() != color) continue;
        // In a conversion neither partner is struck or scored here.
        if (conversion && (self.Is(it) || second.Is(it))) continue;
        if (self.Is(it)) {
            // The pinwheel has its colour too: its score counts, and nothing waits for its beam since
            // its own destruction start would be ignored.
            sc += it->score;
        } else if (it->explodable) {
            // Held as a reference across the wait, after which strike checks that it is still in
            // this cell.
            Ref<Item> target = it;
            beam(it);
            PlayPinwheelClip(e, 0);
            co_await engine::Wait(0.1);
            if (!field) break;
            strike(target, cell);
        }
        // A burst comes with the first, fourth, seventh and so on of the items visited, whether or
        // not they could be struck.
        if (visited % 3 == 0) burst();
        ++visited;
    }

    // Clean-up: blocks of the colour that fell in meanwhile.
    for (int i = 0; i < 10 && field; ++i) {
        std::vector<Ref<Item>> left;
        for (auto& ref : field->GetAllItems())
            if (ref && ref->matchable && ref->Color() == color && ref->gameObject().activeInHierarchy())
                left.push_back(ref);
        if (left.empty()) break;
        Ref<Item> target = left[size_t(e.random().Range(0, int(left.size())))];
        const Vec2Int cell = target->pos;
        // A target that cannot explode still uses up a round, but without a wait.
        if (target->explodable) {
            beam(target.Get());
            PlayPinwheelClip(e, 0);
            co_await engine::Wait(0.1);
            if (!field) break;
            strike(target, cell);
        }
        if (i % 3 == 0) burst();
    }
    if (!field) {
        if (callback) callback();
        co_return;
    }

    // The bonuses made go off together, in the order they were made.
    for (auto& b : list2)
        if (BonusItem* made = b.Get()) made->DestroyItemStart(false, 0, false, "", true);
    co_await engine::Wait(0.2);
    if (!field) {
        if (callback) callback();
        co_return;
    }
    // The callback leaves with the score and the bonuses made; the early returns above have called
    // it themselves.
    BonusBoard(*field).PinwheelEffectFinish(std::move(callback), std::move(list2), sc, self, second, false);
}

}  // namespace tapfall
