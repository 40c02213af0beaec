#pragma once
// One cell of the board: draws the cell background and the frame pieces around the playable area,
// and the reach-bottom arrow. Made by the field from its square template, never pooled.
//
// The frame pieces come from three templates (outline): [0] a corner (with the children "Outer" and
// "Inner", the one that does not apply is hidden), [1] the left side piece, [2] the top side piece.
// The right and bottom pieces are the left and top ones turned by 180 degrees.
#include <string>
#include <vector>

#include "core/Enums.h"
#include "core/TemplateRef.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace tapfall::engine {
class GameObject;
}

namespace tapfall {

class Field;
class Item;

class Square : public engine::Component {
public:
    engine::Vec2 size{1, 1};  // cell pitch in world units
    engine::Vec2Int pos{};
    float offsetBase = 0.33f;
    engine::Ref<engine::GameObject> sprite;  // the background sprite
    BlocksTypes type = BlocksTypes::Square;
    bool bottom = false;  // lowest playable cell of its column: shows the reach-bottom arrow
    std::vector<TemplateRef> outline;  // corner, left/right side, top/bottom side
    engine::Vec2 offset{0.8f, 0.9f};
    engine::Vec2 offsetCorner{0.735f, 0.835f};
    engine::Vec2 offsetInnerCorner{0.9f, 0.9f};
    engine::Ref<Item> overlapItem;
    TemplateRef arrowTemplate{"Prefabs/Arrow"};

    template <class V>
    static void Describe(V& v) {
        v("size", &Square::size);
        v("offsetBase", &Square::offsetBase);
        v("sprite", &Square::sprite);
        v("outline", &Square::outline);
        v("offset", &Square::offset);
        v("offsetCorner", &Square::offsetCorner);
        v("offsetInnerCorner", &Square::offsetInnerCorner);
    }

    engine::Vec2 GetWorldPosition() const;
    // Where an item standing on the square is drawn: the square's centre for a 1 x 1 item, the mean of
    // the centres of all the cells the field records it in for a larger one.
    static engine::Vec2 GetWorldPosition(const Square& square, const Item& item);
    bool CanMoveIn() const { return type != BlocksTypes::None; }

    // A neighbour is empty when it lies outside the grid or is a hole.
    bool IsLeftEmpty() const { return IsEmpty(-1, 0); }
    bool IsRightEmpty() const { return IsEmpty(1, 0); }
    bool IsUpEmpty() const { return IsEmpty(0, -1); }
    bool IsDownEmpty() const { return IsEmpty(0, 1); }
    bool IsLeftTopEmpty() const { return IsEmpty(-1, -1); }
    bool IsRightTopEmpty() const { return IsEmpty(1, -1); }
    bool IsLeftDownEmpty() const { return IsEmpty(-1, 1); }
    bool IsRightDownEmpty() const { return IsEmpty(1, 1); }

    void SetBorders();
    void CreateArrow();

    // Dressing, once the field has laid the grid out: borders, background, arrow.
    void Start() override;

private:
    bool IsEmpty(int dx, int dy) const;
    Field* OwnField() const;
    engine::GameObject* Piece(size_t outlineIndex, engine::Vec2 world, const char* name);
};

}  // namespace tapfall
