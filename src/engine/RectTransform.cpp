/*
 * Turns anchors, pivot, offsets and the parent's rectangle into a size and a local position, and
 * converts the result to world and screen space. Sizes are worked out afresh on request by
 * climbing the parents, while positions are stored in the Transform by ApplyLayout, which
 * remembers what it wrote so that a later outside move can be recognised. The setters change the
 * public fields and then lay the element out again.
 */
#include "engine/RectTransform.h"

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace tapfall::engine {

namespace {
// Puts the pivot at the origin: size 200 by 100 with pivot (0.5, 0) spans x from -100 to 100 and y
// from 0 to 100.
Rect LocalRect(Vec2 size, Vec2 pivot) {
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}
}  // namespace

RectTransform& RectTransform::Ensure(GameObject& go) {
    if (auto* rt = go.GetComponent<RectTransform>()) return *rt;
    return go.AddComponent<RectTransform>();
}

RectTransform* RectTransform::ParentRect() const {
    // Looks at the direct parent only, so a plain object in between ends the chain and leaves
    // sizeDelta as the whole size.
    Transform* p = transform().parent();
    return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::GetCanvas() const {
    return gameObject().GetComponentInParent<Canvas>();
}

// Recurses upwards until a root canvas that drives its rectangle, or an element without a parent
// rectangle, gives a size.
Vec2 RectTransform::Size() const {
    if (auto* canvas = GetComponent<Canvas>(); canvas && canvas->isRootCanvas() && canvas->DrivesRect())
        return canvas->RootSize();
    RectTransform* parent = ParentRect();
    if (!parent) return sizeDelta;
    Vec2 ps = parent->Size();
    return {ps.x * (anchorMax.x - anchorMin.x) + sizeDelta.x,
            ps.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
}

Rect RectTransform::rect() const {
    return LocalRect(Size(), pivot);
}

Rect RectTransform::ApplyLayout(const Rect& parentRect) {
    Vec3 local = transform().localPosition();
    Vec2 amin{parentRect.x + parentRect.width * anchorMin.x, parentRect.y + parentRect.height * anchorMin.y};
    Vec2 amax{parentRect.x + parentRect.width * anchorMax.x, parentRect.y + parentRect.height * anchorMax.y};
    // With a parent spanning x from -100 to 100, anchors 0 and 1 and pivot 0.5, the reference is
    // 0; a sizeDelta of -20 then makes the width 180.
    Vec2 reference{mathf::Lerp(amin.x, amax.x, pivot.x), mathf::Lerp(amin.y, amax.y, pivot.y)};
    // Someone moved the Transform since the last layout: that move belongs to anchoredPosition.
    if (synced_ && (local.x != written_.x || local.y != written_.y))
        anchoredPosition += Vec2{local.x - written_.x, local.y - written_.y};
    Vec2 size{amax.x - amin.x + sizeDelta.x, amax.y - amin.y + sizeDelta.y};
    Vec2 pos = reference + anchoredPosition;
    transform().SetLocalPosition({pos.x, pos.y, local.z});
    // The check above compares exactly, so a value other than the one just set would count as an
    // outside move next time.
    written_ = pos;
    synced_ = true;
    return LocalRect(size, pivot);
}

void RectTransform::ApplyLayout() {
    if (auto* canvas = GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) {
        canvas->DriveRoot();
        return;
    }
    RectTransform* parent = ParentRect();
    ApplyLayout(parent ? parent->rect() : Rect{});
}

void RectTransform::OnEnable() {
    ApplyLayout();
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
    ApplyLayout();  // takes in any direct move first, so it is not added on top of p
    anchoredPosition = p;
    ApplyLayout();
}

void RectTransform::SetSizeDelta(Vec2 s) {
    sizeDelta = s;
    ApplyLayout();
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    ApplyLayout();
    // anchoredPosition is kept, so the element follows the new reference: in a parent 200 wide,
    // both anchors going from 0.5 to 1 shift it by 100.
    anchorMin = min;
    anchorMax = max;
    ApplyLayout();
}

void RectTransform::SetPivot(Vec2 p) {
    ApplyLayout();
    pivot = p;
    ApplyLayout();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    RectTransform* parent = ParentRect();
    Vec2 ps = parent ? parent->Size() : Vec2{};
    // With a parent 200 wide and anchors 0.25 and 0.75, the anchors supply 100, so a size of 160
    // needs a sizeDelta of 60.
    if (axis == 0)
        sizeDelta.x = size - ps.x * (anchorMax.x - anchorMin.x);
    else
        sizeDelta.y = size - ps.y * (anchorMax.y - anchorMin.y);
    ApplyLayout();
}

void RectTransform::SetOffsetMin(Vec2 v) {
    ApplyLayout();
    Vec2 d = v - offsetMin();
    // Shrinking by d and moving the pivot by its share keeps the opposite corner still. With pivot
    // 0.5, size 100 and position 0, moving the lower offset from -50 to -30 gives size 80 and
    // position 10, so the upper offset stays 50.
    sizeDelta -= d;
    anchoredPosition += Vec2{d.x * (1 - pivot.x), d.y * (1 - pivot.y)};
    ApplyLayout();
}

void RectTransform::SetOffsetMax(Vec2 v) {
    ApplyLayout();
    Vec2 d = v - offsetMax();
    sizeDelta += d;
    anchoredPosition += Vec2{d.x * pivot.x, d.y * pivot.y};
    ApplyLayout();
}

void RectTransform::StretchToParent() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
    // Forgets the last written position, so an outside move still pending is dropped instead of
    // being added to the zeroed anchoredPosition.
    synced_ = false;
    ApplyLayout();
}

void RectTransform::GetWorldCorners(Vec3 out[4]) const {
    Rect r = rect();
    Affine2D m = transform().LocalToWorld();
    out[0] = m.Apply(Vec3{r.x, r.y, 0});
    out[1] = m.Apply(Vec3{r.x, r.y + r.height, 0});
    out[2] = m.Apply(Vec3{r.x + r.width, r.y + r.height, 0});
    out[3] = m.Apply(Vec3{r.x + r.width, r.y, 0});
}

bool RectTransform::GetScreenCorners(Vec2 out[4]) const {
    Canvas* canvas = GetCanvas();
    if (!canvas) return false;
    Affine2D toScreen;
    if (!canvas->rootCanvas()->WorldToScreen(toScreen)) return false;
    Vec3 w[4];
    GetWorldCorners(w);
    for (int i = 0; i < 4; ++i) out[i] = toScreen.Apply(w[i]).xy();
    return true;
}

bool RectTransform::ScreenPointToLocalPoint(Vec2 screen, Vec2& local) const {
    Canvas* canvas = GetCanvas();
    if (!canvas) return false;
    Affine2D toScreen;
    if (!canvas->rootCanvas()->WorldToScreen(toScreen)) return false;
    // The product maps local to world and then to screen, so its inverse takes a screen point back
    // in one step.
    Affine2D toLocal = (toScreen * transform().LocalToWorld()).Inverse();
    local = toLocal.Apply(Vec3{screen.x, screen.y, 0}).xy();
    return true;
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
    Vec2 local;
    return ScreenPointToLocalPoint(screen, local) && rect().Contains(local);
}

}  // namespace tapfall::engine
