#pragma once
// Base of the drawn interface elements (Image, Text): a colour, whether it catches the pointer, and two
// multipliers that other components own so that they never fight over `color`: the state tint of a
// button or toggle and the renderer alpha (the cross-fade of a toggle's check mark).
#include "engine/Component.h"
#include "engine/Math.h"

namespace tapfall::engine {

class Canvas;
class RectTransform;

class Graphic : public Component {
  public:
    Color color = Color::White();
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    Canvas* canvas() const;

    // Set by a Selectable that uses this graphic as its target.
    Color stateTint() const { return stateTint_; }
    void SetStateTint(Color c) { stateTint_ = c; }
    float rendererAlpha() const { return rendererAlpha_; }
    void SetRendererAlpha(float a) { rendererAlpha_ = mathf::Clamp01(a); }
    // The colour drawn, before canvas groups: color x state tint x renderer alpha.
    Color DrawColor() const {
        Color c = color * stateTint_;
        c.a *= rendererAlpha_;
        return c;
    }

  protected:
    template <class T, class V>
    static void DescribeGraphic(V& v) {
        v("color", static_cast<Color T::*>(&Graphic::color));
        v("raycastTarget", static_cast<bool T::*>(&Graphic::raycastTarget));
    }

  private:
    Color stateTint_ = Color::White();
    float rendererAlpha_ = 1;
};

}  // namespace tapfall::engine
