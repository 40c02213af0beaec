/*
 * Swaps the item on this object for one built from another template: it notes the old item's cell
 * and colour, removes it, then has the field create the replacement there.
 */
#include "board/ItemTypeChanger.h"

#include "board/Field.h"
#include "board/IBonus.h"
#include "board/Item.h"
#include "engine/Engine.h"

namespace tapfall {

void ItemTypeChanger::Awake() { item = GetComponent<Item>(); }

Item* ItemTypeChanger::SetType(const std::string& name, bool hideInstantly) {
    Item* old = item.Get();
    Field* field = Field::Instance(GetEngine());
    if (!old || !field) return nullptr;
    // Copied before the removal, which hands the old object back to the pool.
    const int index = old->index;
    const engine::Vec2Int pos = old->pos;
    const int color = old->Color();
    if (hideInstantly)
        old->PutBackIntoPool(0);
    else
        old->DestroyItemStart(true, 0, true, "", false);
    Item* created = field->CreateItem(name, index, pos);
    if (created) {
        IBonus* b = created->Bonus();
        if (b && b->BonusType() == BonusItemTypes::Pinwheel) created->SetColor(color);
    }
    return created;
}

}  // namespace tapfall
