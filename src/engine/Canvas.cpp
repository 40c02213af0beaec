/*
 * Works out how large a canvas is, how it is scaled and how its units map to screen pixels.
 * DriveRoot, run on enabling, writes the results to the RectTransform and Transform of a root
 * canvas that is not in world space. ViewPixels gives the pixels to fill, ScaleFactor the pixels
 * per canvas unit, and RootSize their quotient, so size times scale covers the view. Camera mode
 * without a usable camera is treated as overlay throughout.
 */
#include "engine/Canvas.h"

#include <cmath>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"

namespace tapfall::engine {

bool Canvas::isRootCanvas() const {
    Transform* p = transform().parent();
    return !p || !p->gameObject().GetComponentInParent<Canvas>();
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    // The walk goes on to the top, so the last enabled canvas met is the root; disabled ones on
    // the way are passed over.
    for (Transform* p = transform().parent(); p; p = p->parent())
        if (auto* c = p->gameObject().GetComponent<Canvas>(); c && c->enabled()) root = c;
    return root;
}

const Canvas* Canvas::rootCanvas() const {
    return const_cast<Canvas*>(this)->rootCanvas();
}

RenderMode Canvas::EffectiveMode() const {
    const Canvas* root = rootCanvas();
    if (root->renderMode == RenderMode::ScreenSpaceCamera && !root->RenderCamera())
        return RenderMode::ScreenSpaceOverlay;
    return root->renderMode;
}

Camera* Canvas::RenderCamera() const {
    if (renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
    // A disabled or destroyed worldCamera falls through to the engine's main camera, which may
    // itself be null.
    if (Camera* c = worldCamera.Get(); c && c->isActiveAndEnabled()) return c;
    return HasEngine() ? Camera::Main(GetEngine()) : nullptr;
}

Vec2 Canvas::ViewPixels() const {
    if (renderMode == RenderMode::ScreenSpaceCamera)
        if (Camera* cam = RenderCamera()) {
            Rect p = cam->pixelRect();
            return {p.width, p.height};
        }
    return HasEngine() ? Screen::Of(GetEngine()).size() : Vec2{1080, 1920};
}

float Canvas::ScaleFactor() const {
    if (EffectiveMode() == RenderMode::WorldSpace) return 1;
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return std::max(constantScaleFactor, 1e-4f);
    Vec2 view = ViewPixels();
    // Blending in log2 treats doubling and halving evenly. With a 1080x1920 reference, a 2160x1920
    // view and match 0.5, lw is 1 and lh is 0, so the scale is 2^0.5, about 1.41. The floors of 1
    // keep the logarithms finite.
    float lw = std::log2(std::max(view.x, 1.f) / std::max(referenceResolution.x, 1.f));
    float lh = std::log2(std::max(view.y, 1.f) / std::max(referenceResolution.y, 1.f));
    return std::exp2(mathf::Lerp(lw, lh, mathf::Clamp01(matchWidthOrHeight)));
}

Vec2 Canvas::RootSize() const {
    Vec2 view = ViewPixels();
    float s = ScaleFactor();
    return {view.x / s, view.y / s};
}

bool Canvas::DrivesRect() const {
    return isRootCanvas() && renderMode != RenderMode::WorldSpace;
}

bool Canvas::WorldToScreen(Affine2D& out) const {
    switch (EffectiveMode()) {
        case RenderMode::ScreenSpaceOverlay:
            // An overlay canvas is placed in pixel coordinates already, so no mapping is needed.
            out = Affine2D{};
            return true;
        case RenderMode::ScreenSpaceCamera:
        case RenderMode::WorldSpace: {
            Camera* cam = rootCanvas()->RenderCamera();
            if (!cam) return false;
            out = cam->WorldToScreenMatrix();
            return true;
        }
    }
    return false;
}

void Canvas::DriveRoot() {
    if (!DrivesRect()) return;
    RectTransform& rt = RectTransform::Ensure(gameObject());
    Vec2 size = RootSize();
    // Both anchors sit on one point, so sizeDelta is the full size and not an addition to a
    // parent's.
    rt.anchorMin = rt.anchorMax = {0, 0};
    rt.pivot = {0.5f, 0.5f};
    rt.sizeDelta = size;
    rt.anchoredPosition = {0, 0};
    float s = ScaleFactor();
    Vec3 position;
    float rotation = 0;
    Camera* cam = EffectiveMode() == RenderMode::ScreenSpaceCamera ? RenderCamera() : nullptr;
    if (cam) {
        Rect p = cam->pixelRect();
        position = cam->ScreenToWorldPoint({p.Center().x, p.Center().y, planeDistance});
        rotation = cam->transform().rotation();
        // The canvas now lives in world units, so pixels are converted: a scale of 1 at 192 pixels
        // per unit becomes about 0.0052.
        s /= cam->PixelsPerUnit();
    } else {
        Vec2 view = ViewPixels();
        position = {view.x / 2, view.y / 2, 0};
    }
    Transform& t = transform();
    t.SetPosition(position);
    t.SetRotation(rotation);
    // The parent's world scale is divided out so the canvas ends up at scale s whatever it hangs
    // under. A parent scale near zero is left undivided to avoid infinite values.
    Vec3 parentScale = t.parent() ? t.parent()->lossyScale() : Vec3{1, 1, 1};
    auto div = [](float a, float b) { return std::abs(b) > 1e-12f ? a / b : a; };
    t.SetLocalScale(Vec3{div(s, parentScale.x), div(s, parentScale.y), div(1, parentScale.z)});
    // This has to follow SetPosition, as it records the local position that call produced.
    rt.written_ = t.localPosition().xy();
    rt.synced_ = true;
}

void Canvas::OnEnable() {
    DriveRoot();
}

}  // namespace tapfall::engine
