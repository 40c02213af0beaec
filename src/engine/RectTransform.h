#pragma once
// The rectangle of an interface element, laid out inside its parent's rectangle by anchors.
//
// It lives beside the object's Transform and drives it: the Transform's local x and y are the pivot's
// place in the parent rectangle (relative to the parent's pivot), so world positions of interface
// elements mean what they do for sprites (see Canvas for what "world" is in each canvas mode). Rotation
// and scale stay the Transform's own. A move made directly on the Transform (a tween, say) is taken into
// anchoredPosition at the next layout, so both ways of moving an element agree.
//
//   size            = parent size * (anchorMax - anchorMin) + sizeDelta
//   pivot position  = anchor reference (the anchors' box, lerped by pivot) + anchoredPosition
//
// Layout runs for every visible canvas whenever the engine draws or looks for what is under a pointer;
// the setters below apply at once.
#include "engine/Component.h"
#include "engine/Math.h"

namespace tapfall::engine {

class Canvas;

class RectTransform : public Component {
  public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{100, 100};

    template <class V>
    static void Describe(V& v) {
        v("anchorMin", &RectTransform::anchorMin);
        v("anchorMax", &RectTransform::anchorMax);
        v("pivot", &RectTransform::pivot);
        v("anchoredPosition", &RectTransform::anchoredPosition);
        v("sizeDelta", &RectTransform::sizeDelta);
    }

    // The object's RectTransform, added when it has none.
    static RectTransform& Ensure(GameObject& go);

    // The rectangle in local space: the pivot is the origin.
    Rect rect() const;
    Vec2 Size() const;
    // The parent object's RectTransform, or null.
    RectTransform* ParentRect() const;
    // The canvas this element is drawn on (the nearest canvas at or above it), or null.
    Canvas* GetCanvas() const;

    void SetAnchoredPosition(Vec2 p);
    void SetSizeDelta(Vec2 s);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 p);
    // Sets the size along one axis whatever the anchors (sizeDelta absorbs the anchors' share).
    void SetSizeWithCurrentAnchors(int axis, float size);
    // Lower-left and upper-right corners relative to the anchors (as sizeDelta and anchoredPosition).
    Vec2 offsetMin() const { return anchoredPosition - Vec2{sizeDelta.x * pivot.x, sizeDelta.y * pivot.y}; }
    Vec2 offsetMax() const {
        return anchoredPosition + Vec2{sizeDelta.x * (1 - pivot.x), sizeDelta.y * (1 - pivot.y)};
    }
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);
    // Fills the parent: anchors at the corners, no offsets.
    void StretchToParent();

    // Corners in world space: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vec3 out[4]) const;
    // Corners in screen pixels through the element's canvas; false when it is on no canvas that draws.
    bool GetScreenCorners(Vec2 out[4]) const;
    // Screen pixels to this element's local space (pivot origin); false when it is on no drawn canvas.
    bool ScreenPointToLocalPoint(Vec2 screen, Vec2& local) const;
    bool ContainsScreenPoint(Vec2 screen) const;

    // Lays this element out in a parent rectangle given in the parent's local space (empty rect: no
    // parent rectangle) and returns its own local rectangle. Used by the drawing walk.
    Rect ApplyLayout(const Rect& parentRect);
    // Lays out against the current parent rectangle.
    void ApplyLayout();

    void OnEnable() override;

  private:
    friend class Canvas;
    Vec2 written_{};       // local x, y written to the Transform by the last layout
    bool synced_ = false;  // written_ is valid
};

}  // namespace tapfall::engine
