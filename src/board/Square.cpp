/*
 * Draws a board square's surroundings: when the square starts, it builds its border pieces from
 * the outline templates, places its sprite and adds an arrow if it is marked as bottom. Which
 * pieces appear depends on which of the eight neighbours are empty, read through the field, so the
 * types of the neighbouring squares must be set before Start runs. The file also works out the
 * world centre of items that cover several cells.
 */
#include "board/Square.h"

#include "board/Field.h"
#include "board/Item.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ParticleBurst.h"
#include "engine/Resources.h"
#include "engine/SpriteRenderer.h"

namespace tapfall {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {
// World directions, where y grows upwards; the cells' pos.y grows downwards.
constexpr Vec2 kLeft{-1, 0}, kRight{1, 0}, kUp{0, 1}, kDown{0, -1};

engine::SpriteRenderer* RendererOf(GameObject& go) {
    if (auto* r = go.GetComponent<engine::SpriteRenderer>()) return r;
    return go.GetComponentInChildren<engine::SpriteRenderer>(true);
}

// One corner template carries both shapes as children, so exactly one is switched on; a child that
// is not found is skipped.
void ShowCornerKind(GameObject& piece, bool inner) {
    if (auto* t = piece.transform().Find("Outer")) t->gameObject().SetActive(!inner);
    if (auto* t = piece.transform().Find("Inner")) t->gameObject().SetActive(inner);
}
}  // namespace

// A field among the parents wins over the registered instance.
Field* Square::OwnField() const {
    if (auto* f = GetComponentInParent<Field>()) return f;
    return Field::Instance(GetEngine());
}

Vec2 Square::GetWorldPosition() const { return transform().position().xy(); }

// The centre of a large item is the average over the squares whose cells hold it: two squares at x
// 3 and 4 give 3.5. An item not in the cell table gets the position of the given square.
Vec2 Square::GetWorldPosition(const Square& square, const Item& item) {
    if (item.size.x < 2 && item.size.y < 2) return square.GetWorldPosition();
    Field* field = square.OwnField();
    if (!field) return square.GetWorldPosition();
    Vec2 sum{};
    int n = 0;
    // Both tables share one cell index, so squares must be at least as long as items.
    for (size_t i = 0; i < field->items.size(); ++i)
        if (field->items[i].Get() == &item && field->squares[i]) {
            sum += field->squares[i]->GetWorldPosition();
            ++n;
        }
    return n ? sum / float(n) : square.GetWorldPosition();
}

// A place off the board counts as empty, which is what gives the squares at the edge their border.
bool Square::IsEmpty(int dx, int dy) const {
    Field* field = OwnField();
    if (!field) return true;
    Square* s = field->GetSquare(engine::Vec2Int{pos.x + dx, pos.y + dy});
    return !s || s->type == BlocksTypes::None;
}

// Outline entry 0 is the corner, 1 the left and right side, 2 the top and bottom. A missing or
// blank entry gives null, and callers leave that piece out.
GameObject* Square::Piece(size_t outlineIndex, Vec2 world, const char* name) {
    if (outlineIndex >= outline.size() || outline[outlineIndex].Empty()) return nullptr;
    auto tmpl = GetEngine().resources().LoadTemplate(outline[outlineIndex].Path());
    GameObject& go = tmpl->InstantiateCopy(GetEngine(), &gameObject());
    go.name = name;
    go.transform().SetPosition(Vec3{world.x, world.y, 0});
    return &go;
}

// Sides and outer corners are drawn only for a square that items can move into, inner corners for
// any square whose neighbours call for them.
void Square::SetBorders() {
    const Vec2 c = GetWorldPosition();
    if (CanMoveIn()) {
        // A side piece runs longer towards a diagonal that is open, where no inner corner joins it.
        auto side = [&](bool empty, size_t tmpl, Vec2 dir, float dist, bool openA, bool openB, Vec2 shiftA,
                        Vec2 shiftB, Vec2 shortSize, bool turned, const char* name) {
            if (!empty) return;
            GameObject* p = Piece(tmpl, c + dir * dist, name);
            if (!p) return;
            // Right and bottom reuse the left and top templates, turned half round on top of the
            // template's own rotation.
            if (turned) p->transform().SetLocalRotation(p->transform().localRotation() + 180.f);
            engine::SpriteRenderer* r = RendererOf(*p);
            // With both diagonals filled the piece is shortened; with both open it keeps the
            // template's size and place.
            if (!openA && !openB) {
                if (r) r->size = shortSize;
            } else if (openA != openB) {
                // One open diagonal: a left side with only the upper left open becomes 3 long and
                // shifts by 0.3 towards it.
                if (r) r->size = {1, 3};
                p->transform().Translate(Vec3(openA ? shiftA : shiftB));
            }
        };
        side(IsLeftEmpty(), 1, kLeft, offset.x, IsLeftTopEmpty(), IsLeftDownEmpty(), {0, 0.3f}, {0, -0.3f}, {1, 1.5f},
             false, "Left");
        side(IsRightEmpty(), 1, kRight, offset.x, IsRightTopEmpty(), IsRightDownEmpty(), {0, 0.3f}, {0, -0.3f},
             {1, 1.5f}, true, "Right");
        side(IsUpEmpty(), 2, kUp, offset.y, IsLeftTopEmpty(), IsRightTopEmpty(), {-0.2f, 0}, {0.2f, 0}, {1, 1.8f},
             false, "Top");
        side(IsDownEmpty(), 2, kDown, offset.y, IsLeftDownEmpty(), IsRightDownEmpty(), {-0.2f, 0}, {0.2f, 0},
             {1, 1.8f}, true, "Bottom");

        struct Outer {
            bool diagonal, horizontal, vertical;
            Vec2 h, v;
            const char* name;
            bool rotate;
            float degrees;
        };
        const Outer outers[] = {
            {IsLeftTopEmpty(), IsLeftEmpty(), IsUpEmpty(), kLeft, kUp, "LeftTop", false, 0},
            {IsRightTopEmpty(), IsRightEmpty(), IsUpEmpty(), kRight, kUp, "RightTop", true, -90},
            {IsLeftDownEmpty(), IsLeftEmpty(), IsDownEmpty(), kLeft, kDown, "LeftBottom", true, 90},
            {IsRightDownEmpty(), IsRightEmpty(), IsDownEmpty(), kRight, kDown, "RightBottom", true, 180},
        };
        for (const Outer& o : outers) {
            // An outer corner needs the diagonal and both adjoining sides empty, so it closes the
            // gap between two side pieces.
            if (!(o.diagonal && o.horizontal && o.vertical)) continue;
            GameObject* p = Piece(0, c + o.h * offsetCorner.x + o.v * offsetCorner.y, o.name);
            if (!p) continue;
            ShowCornerKind(*p, false);
            if (o.rotate) p->transform().SetLocalRotation(o.degrees);
        }
    }

    struct Inner {
        bool diagonal, horizontal, vertical;
        Vec2 h, v;
        const char* name;
        bool rotate;
        float degrees;
    };
    const Inner inners[] = {
        {IsLeftTopEmpty(), IsLeftEmpty(), IsUpEmpty(), kLeft, kUp, "InnerLeftTop", true, 180},
        {IsRightTopEmpty(), IsRightEmpty(), IsUpEmpty(), kRight, kUp, "InnerRightTop", true, 90},
        {IsLeftDownEmpty(), IsLeftEmpty(), IsDownEmpty(), kLeft, kDown, "InnerLeftBottom", true, -90},
        {IsRightDownEmpty(), IsRightEmpty(), IsDownEmpty(), kRight, kDown, "InnerRightBottom", false, 0},
    };
    for (const Inner& o : inners) {
        // The opposite case: both adjoining neighbours are present and only the diagonal is
        // missing, so the border bends inwards. No corner can meet both this test and the outer
        // one.
        if (!(o.diagonal && !o.horizontal && !o.vertical)) continue;
        GameObject* p = Piece(0, c + o.h * offsetInnerCorner.x + o.v * offsetInnerCorner.y, o.name);
        if (!p) continue;
        ShowCornerKind(*p, true);
        if (o.rotate) p->transform().SetLocalRotation(o.degrees);
    }
}

// The arrow sits 0.8 below the sprite's local position, or below the square's own origin when
// there is no sprite. Scale and rotation are set outright, replacing the template's values.
void Square::CreateArrow() {
    if (arrowTemplate.Empty()) return;
    auto tmpl = GetEngine().resources().LoadTemplate(arrowTemplate.Path());
    GameObject& arrow = tmpl->InstantiateCopy(GetEngine(), &gameObject());
    arrow.transform().SetLocalScale(1.f);
    Vec3 base = sprite ? sprite->transform().localPosition() : Vec3{};
    arrow.transform().SetLocalPosition(base + Vec3{0, -0.8f, 0});
    arrow.transform().SetLocalRotation(0);
    if (auto* ps = arrow.GetComponentInChildren<engine::ParticleBurst>(true)) ps->startRotation = {0, 0};
}

void Square::Start() {
    SetBorders();
    if (sprite) {
        Vec2 c = GetWorldPosition();
        sprite->transform().SetPosition(Vec3{c.x, c.y, 0});
        // A square that items cannot enter shows no background, though it may still carry inner
        // corners.
        if (!CanMoveIn()) sprite->SetActive(false);
    }
    // Comes after the sprite is placed, because the arrow takes its position from it.
    if (bottom) CreateArrow();
}

}  // namespace tapfall
