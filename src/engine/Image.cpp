/*
 * Converts a sprite's pixel size to canvas units and applies that size to the RectTransform.
 */
#include "engine/Image.h"

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"

namespace tapfall::engine {

float Image::PixelsPerCanvasUnit() const {
    float ref = 100;
    if (Canvas* c = canvas()) ref = c->rootCanvas()->referencePixelsPerUnit;
    float ppu = sprite ? sprite->pixelsPerUnit : 100;
    // 200 sprite pixels per unit on a reference of 100 gives 2, so 64 pixels become 32 units. The
    // lower limits prevent division by zero.
    return std::max(ppu / std::max(ref, 1e-4f) * pixelsPerUnitMultiplier, 1e-4f);
}

Vec2 Image::NativeSize() const {
    if (!sprite) return {100, 100};
    float k = PixelsPerCanvasUnit();
    return {float(sprite->pixelWidth) / k, float(sprite->pixelHeight) / k};
}

void Image::SetNativeSize() {
    RectTransform& rt = RectTransform::Ensure(gameObject());
    Vec2 size = NativeSize();
    rt.SetSizeWithCurrentAnchors(0, size.x);
    rt.SetSizeWithCurrentAnchors(1, size.y);
}

}  // namespace tapfall::engine
