/*
 * Turns drags, wheel notches and leftover speed into shifts of the content's anchored position.
 * Every such shift goes through MoveContent, which limits it with Clamped and returns the part
 * applied. OnDrag adds those parts up in frameMove_, and LateUpdate turns the sum into velocity_,
 * which carries the content on once dragging_ is off. Bounds are measured from the transforms at
 * each use, so a resized content or viewport needs no notice.
 */
#include "engine/ScrollRect.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"

namespace tapfall::engine {

RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.Get()) return v;
    return GetComponent<RectTransform>();
}

// Takes the smallest upright box around the four transformed corners, so rotated or scaled content
// is measured by its full extent.
Rect ScrollRect::ContentBounds() const {
    RectTransform* c = content.Get();
    RectTransform* v = View();
    if (!c || !v) return {};
    Affine2D toView = v->transform().WorldToLocal() * c->transform().LocalToWorld();
    Rect r = c->rect();
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (Vec2 p : {Vec2{r.x, r.y}, Vec2{r.x + r.width, r.y}, Vec2{r.x, r.y + r.height},
                   Vec2{r.x + r.width, r.y + r.height}}) {
        Vec3 q = toView.Apply(p);
        x0 = std::min(x0, q.x);
        y0 = std::min(y0, q.y);
        x1 = std::max(x1, q.x);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Limits an offset, not a position. With the view at 0..100 and content at -200..100, y may move
// by 0 to 200: 250 becomes 200 and -10 becomes 0. Content 40 high at 10..50 gets 50 whatever was
// asked, which puts its top at 100.
Vec2 ScrollRect::Clamped(Vec2 d) const {
    RectTransform* v = View();
    if (!v || !content) return {};
    Rect view = v->rect();
    Rect c = ContentBounds();
    auto axis = [](float offset, float cMin, float cSize, float vMin, float vSize, bool startAtMax) {
        float cMax = cMin + cSize, vMax = vMin + vSize;
        if (cSize <= vSize)
            return startAtMax ? vMax - cMax : vMin - cMin;  // small content rests at its start
        return mathf::Clamp(offset, vMax - cMax, vMin - cMin);
    };
    Vec2 out;
    out.x = horizontal ? axis(d.x, c.x, c.width, view.x, view.width, false) : 0.f;
    out.y = vertical ? axis(d.y, c.y, c.height, view.y, view.height, true) : 0.f;
    return out;
}

Vec2 ScrollRect::MoveContent(Vec2 offset) {
    RectTransform* c = content.Get();
    RectTransform* v = View();
    if (!c || !v) return {};
    Vec2 d = Clamped(offset);
    // Stops here when nothing moves, so the per-frame call from LateUpdate raises no event for
    // content at rest.
    if (d.x == 0 && d.y == 0) return d;
    // The offset is in viewport space; anchoredPosition lives in the content's parent space.
    Affine2D viewToWorld = v->transform().LocalToWorld();
    Transform* parent = c->transform().parent();
    Affine2D worldToParent = parent ? parent->WorldToLocal() : Affine2D{};
    Vec2 inParent = worldToParent.ApplyVector(viewToWorld.ApplyVector(d));
    c->SetAnchoredPosition(c->anchoredPosition + inParent);
    onValueChanged.Invoke(Vec2{0, verticalNormalizedPosition()});
    return d;
}

Vec2 ScrollRect::ScrollRange() const {
    RectTransform* v = View();
    if (!v || !content) return {};
    Rect view = v->rect(), c = ContentBounds();
    return {std::max(0.f, c.width - view.width), std::max(0.f, c.height - view.height)};
}

float ScrollRect::verticalNormalizedPosition() const {
    RectTransform* v = View();
    if (!v || !content) return 0;
    Rect view = v->rect(), c = ContentBounds();
    float range = c.height - view.height;
    if (range <= 0) return 1;
    // View bottom 0, content bottom -200 and range 200 give 1, the top; content bottom 0 gives 0.
    return mathf::Clamp01((view.y - c.y) / range);
}

void ScrollRect::SetVerticalNormalizedPosition(float t) {
    RectTransform* v = View();
    if (!v || !content) return;
    Rect view = v->rect(), c = ContentBounds();
    float range = std::max(0.f, c.height - view.height);
    float wantBottom = view.y - mathf::Clamp01(t) * range;
    velocity_ = {};
    MoveContent({0, wantBottom - c.y});
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    RectTransform* v = View();
    Vec2 local;
    // From where the press began, so the content follows the finger over the drag threshold too.
    if (!v || !v->ScreenPointToLocalPoint(e.pressPosition, local)) return;
    dragging_ = true;
    dragStartLocal_ = dragLastLocal_ = local;
    velocity_ = {};
}

void ScrollRect::OnDrag(PointerEventData& e) {
    RectTransform* v = View();
    Vec2 local;
    if (!dragging_ || !v || !v->ScreenPointToLocalPoint(e.position, local)) return;
    Vec2 d = local - dragLastLocal_;
    dragLastLocal_ = local;
    // Only the applied part counts towards the speed, so pushing against an edge builds up none.
    frameMove_ += MoveContent({horizontal ? d.x : 0.f, vertical ? d.y : 0.f});
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    velocity_ = {};
    Vec2 d{horizontal && !vertical ? e.scrollDelta.y : e.scrollDelta.x, vertical ? -e.scrollDelta.y : 0.f};
    MoveContent(d * scrollSensitivity);
}

void ScrollRect::LateUpdate() {
    double dt = GetEngine().time().unscaledDeltaTime;
    if (dt <= 0) return;
    float fdt = float(dt);
    if (dragging_) {
        Vec2 now = frameMove_ / fdt;
        // At 0.02 s per frame the speed moves a fifth of the way to the latest one, so a finger
        // held still before release loses its fling gradually.
        velocity_ = Vec2::Lerp(velocity_, now, std::min(1.f, fdt * 10));
    } else if (inertia && (velocity_.x != 0 || velocity_.y != 0)) {
        // The power makes the decay independent of frame rate: two frames of 0.5 s keep about
        // 0.367 each, 0.135 together.
        velocity_ *= std::pow(decelerationRate, fdt);
        Vec2 want = velocity_ * fdt;
        Vec2 got = MoveContent(want);
        // Hitting an edge stops that axis.
        if (std::abs(got.x - want.x) > 1e-3f) velocity_.x = 0;
        if (std::abs(got.y - want.y) > 1e-3f) velocity_.y = 0;
        // Exponential decay does not reach zero by itself, so speeds below 1 unit per second are
        // cut off.
        if (velocity_.Length() < 1) velocity_ = {};
    } else {
        MoveContent({});  // keeps the content in bounds after the content or viewport changed size
    }
    frameMove_ = {};
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = {};
}

}  // namespace tapfall::engine
