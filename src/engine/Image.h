#pragma once
// An interface picture: a sprite (or a plain rectangle of its colour when it has none) drawn into its
// RectTransform's rectangle.
//   Simple  the sprite stretched to the rectangle (or fitted inside it with preserveAspect)
//   Sliced  9-slice: the sprite's border stays at its size, the middle stretches
//   Filled  a part of the sprite, fillAmount of it from fillOrigin (progress bars)
// Sprite pixels map to canvas units through the canvas's referencePixelsPerUnit and
// pixelsPerUnitMultiplier, as they do for SetNativeSize.
#include "engine/Graphic.h"
#include "engine/Sprite.h"

namespace tapfall::engine {

enum class ImageType { Simple = 0, Sliced = 1, Filled = 3 };
enum class FillMethod { Horizontal = 0, Vertical = 1 };
// Horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top.
enum class FillOrigin { Start = 0, End = 1 };

class Image : public Graphic {
  public:
    SpriteRef sprite;
    ImageType type = ImageType::Simple;
    bool preserveAspect = false;
    bool fillCenter = true;
    FillMethod fillMethod = FillMethod::Horizontal;
    FillOrigin fillOrigin = FillOrigin::Start;
    float fillAmount = 1;
    float pixelsPerUnitMultiplier = 1;

    template <class V>
    static void Describe(V& v) {
        DescribeGraphic<Image>(v);
        v("sprite", &Image::sprite);
        v("type", &Image::type);
        v("preserveAspect", &Image::preserveAspect);
        v("fillCenter", &Image::fillCenter);
        v("fillMethod", &Image::fillMethod);
        v("fillOrigin", &Image::fillOrigin);
        v("fillAmount", &Image::fillAmount);
        v("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier);
    }

    // Sprite pixels per canvas unit on this image's canvas.
    float PixelsPerCanvasUnit() const;
    // The sprite's own size in canvas units.
    Vec2 NativeSize() const;
    // Sets the RectTransform's size to the sprite's own size.
    void SetNativeSize();
};

}  // namespace tapfall::engine
