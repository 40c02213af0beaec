#pragma once
// An interface picture drawn 9-slice (or filled, for bars): the Image kind for object templates that
// need a draw type other than Simple. A template cannot set Image's own `type`, since that key names the
// component kind there; this kind takes it as `imageType` (1 Sliced, the default; 3 Filled).
#include "engine/Image.h"

namespace tapfall {

class SlicedImage : public engine::Image {
  public:
    SlicedImage() { type = engine::ImageType::Sliced; }

    template <class V>
    static void Describe(V& v) {
        using engine::Image;
        v("color", static_cast<engine::Color SlicedImage::*>(&engine::Graphic::color));
        v("raycastTarget", static_cast<bool SlicedImage::*>(&engine::Graphic::raycastTarget));
        v("sprite", static_cast<engine::SpriteRef SlicedImage::*>(&Image::sprite));
        v("imageType", static_cast<engine::ImageType SlicedImage::*>(&Image::type));
        v("preserveAspect", static_cast<bool SlicedImage::*>(&Image::preserveAspect));
        v("fillCenter", static_cast<bool SlicedImage::*>(&Image::fillCenter));
        v("fillMethod", static_cast<engine::FillMethod SlicedImage::*>(&Image::fillMethod));
        v("fillOrigin", static_cast<engine::FillOrigin SlicedImage::*>(&Image::fillOrigin));
        v("fillAmount", static_cast<float SlicedImage::*>(&Image::fillAmount));
        v("pixelsPerUnitMultiplier", static_cast<float SlicedImage::*>(&Image::pixelsPerUnitMultiplier));
    }
};

}  // namespace tapfall
