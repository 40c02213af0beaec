#pragma once
// A scrolling view: the content element moves inside the viewport when dragged or with the mouse wheel,
// keeps moving with inertia after a flick, and stays within its bounds (the content's edges never come
// inside the viewport's, and content smaller than the viewport rests at its top or left).
// The viewport usually carries a Mask and a graphic that catches the pointer.
#include "engine/Component.h"
#include "engine/DragHandler.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/ScrollHandler.h"

namespace tapfall::engine {

class RectTransform;

class ScrollRect : public Component, public DragHandler, public ScrollHandler {
  public:
    ScrollRect() = default;
    ScrollRect(const ScrollRect& o)
        : Component(o),
          DragHandler(o),
          ScrollHandler(o),
          content(o.content),
          viewport(o.viewport),
          horizontal(o.horizontal),
          vertical(o.vertical),
          inertia(o.inertia),
          decelerationRate(o.decelerationRate),
          scrollSensitivity(o.scrollSensitivity) {}

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // null: this object's rectangle
    bool horizontal = false;
    bool vertical = true;
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second
    float scrollSensitivity = 90;     // canvas units per wheel notch
    Event<Vec2> onValueChanged;       // the normalized position

    template <class V>
    static void Describe(V& v) {
        v("content", &ScrollRect::content);
        v("viewport", &ScrollRect::viewport);
        v("horizontal", &ScrollRect::horizontal);
        v("vertical", &ScrollRect::vertical);
        v("inertia", &ScrollRect::inertia);
        v("decelerationRate", &ScrollRect::decelerationRate);
        v("scrollSensitivity", &ScrollRect::scrollSensitivity);
    }

    Vec2 velocity() const { return velocity_; }
    void StopMovement() { velocity_ = {}; }
    // 0 at the bottom (left), 1 at the top (right) of the scrolling range.
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float t);
    // How far the content can move on each axis inside the viewport, in viewport units.
    Vec2 ScrollRange() const;

    bool HandlesPointer() const override { return true; }
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;
    void LateUpdate() override;
    void OnDisable() override;

  private:
    RectTransform* View() const;
    // Content edges in the viewport's local space.
    Rect ContentBounds() const;
    // Moves the content by a viewport-space offset, kept in bounds; returns the offset applied.
    Vec2 MoveContent(Vec2 offset);
    Vec2 Clamped(Vec2 offset) const;
    bool dragging_ = false;
    Vec2 dragStartLocal_{};
    Vec2 dragLastLocal_{};
    Vec2 velocity_{};
    Vec2 frameMove_{};  // moved by the drag since the last LateUpdate
};

}  // namespace tapfall::engine
