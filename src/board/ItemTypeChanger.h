#pragma once
// Turns the item on this object into another kind of item in the same cell (jelly spreading, the
// pre-level boosts).
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

namespace tapfall {

class Item;

class ItemTypeChanger : public engine::Component {
public:
    engine::Ref<Item> item;  // found on the object when created

    // The old item disappears (at once with hideInstantly, else by a destruction without score or
    // effect) and an item of the template called name takes its cell; a pinwheel keeps its colour.
    Item* SetType(const std::string& name, bool hideInstantly);
    Item* SetRocket(bool hideInstantly = false) { return SetType("Rocket", hideInstantly); }
    Item* SetBomb(bool hideInstantly = false) { return SetType("Bomb", hideInstantly); }
    Item* SetPinwheel(bool hideInstantly = false) { return SetType("Pinwheel", hideInstantly); }
    Item* SetIngredient(bool hideInstantly = false) { return SetType("Ingredient", hideInstantly); }
    Item* SetIngredientBig(bool hideInstantly = false) { return SetType("IngredientBig", hideInstantly); }
    Item* SetBallItem(bool hideInstantly = false) { return SetType("BallItem", hideInstantly); }

    void Awake() override;
};

}  // namespace tapfall
