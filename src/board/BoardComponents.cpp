/*
 * Binds the board's component classes to the names by which object templates refer to them. The
 * strings are the lookup keys: changing one here without changing the templates breaks the link,
 * while a C++ class can be renamed freely.
 */
#include "board/BoardComponents.h"

#include "board/CameraHandler.h"
#include "board/ColorComponent.h"
#include "board/ExplosionColors.h"
#include "board/Field.h"
#include "board/Icon.h"
#include "board/Item.h"
#include "board/ItemTypeChanger.h"
#include "board/SaveTransformPositions.h"
#include "board/Square.h"
#include "engine/ComponentRegistry.h"

namespace tapfall {

void RegisterBoardComponents(engine::ComponentRegistry& r) {
    r.Register<Field>("Field");
    r.Register<Square>("Square");
    r.Register<CameraHandler>("CameraHandler");
    r.Register<Item>("Item");
    r.Register<ColorComponent>("ColorComponent");
    r.Register<Icon>("Icon");
    r.Register<ItemTypeChanger>("ItemTypeChanger");
    r.Register<SaveTransformPositions>("SaveTransformPositions");
    r.Register<ExplosionColors>("ExplosionColors");
}

}  // namespace tapfall
