/*
 * Finds an engine's cameras and converts between world, screen and viewport coordinates. Cameras
 * enter a per-engine list when enabled and leave it when disabled, and lookups check each entry
 * again. All conversions rest on WorldToScreenMatrix, which is rebuilt on each call from the
 * transform, the viewport and the orthographic size, so there is no cached state to refresh.
 */
#include "engine/Camera.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Screen.h"

namespace tapfall::engine {

Camera* Camera::Main(Engine& engine) {
    auto& reg = engine.Globals<Registry>();
    Camera* first = nullptr;
    for (auto& r : reg.cameras) {
        Camera* c = r.Get();
        if (!c || !c->isActiveAndEnabled()) continue;
        // A tagged camera wins at once, wherever it stands in the list; the first enabled one is
        // only the fallback.
        if (c->gameObject().CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

std::vector<Camera*> Camera::AllCameras(Engine& engine) {
    std::vector<Camera*> out;
    for (auto& r : engine.Globals<Registry>().cameras)
        if (Camera* c = r.Get(); c && c->isActiveAndEnabled()) out.push_back(c);
    // A stable sort keeps cameras of equal depth in the order they were enabled.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

void Camera::OnEnable() {
    auto& list = GetEngine().Globals<Registry>().cameras;
    // Removing this camera first prevents a double entry and puts it at the end of the list. Dead
    // references are cleared in the same pass.
    std::erase_if(list, [this](const Ref<Camera>& r) { return !r || r.Get() == this; });
    list.emplace_back(this);
}

void Camera::OnDisable() {
    auto& list = GetEngine().Globals<Registry>().cameras;
    std::erase_if(list, [this](const Ref<Camera>& r) { return !r || r.Get() == this; });
}

Vec2 Camera::ScreenSize() const {
    if (!HasEngine()) return {1080, 1920};
    return Screen::Of(GetEngine()).size();
}

Rect Camera::pixelRect() const {
    Vec2 s = ScreenSize();
    return {rect.x * s.x, rect.y * s.y, rect.width * s.x, rect.height * s.y};
}

float Camera::aspect() const {
    Rect p = pixelRect();
    return p.height > 0 ? p.width / p.height : 1.f;
}

float Camera::PixelsPerUnit() const {
    // The floor avoids dividing by zero or flipping the view. A viewport 1920 pixels high with
    // size 5 gives 192 pixels per unit.
    float size = std::max(orthographicSize, 1e-4f);
    return pixelRect().height / (2 * size);
}

Affine2D Camera::WorldToScreenMatrix() const {
    Rect p = pixelRect();
    Vec2 centre = p.Center();
    float ppu = PixelsPerUnit();
    // view = rotate(-camera rotation) * translate(-camera position); screen = centre + view * ppu
    Vec3 pos = transform().position();
    Affine2D view = Affine2D::TRS({0, 0, 0}, -transform().rotation(), {1, 1, 1}) *
                    Affine2D::TRS({-pos.x, -pos.y, -pos.z}, 0, {1, 1, 1});
    // Scaling by 1 in z keeps depth in world units. On a full 1080x1920 view at 192 pixels per
    // unit, a point one unit right of an unrotated camera lands at (732, 960).
    Affine2D toPixels = Affine2D::TRS({centre.x, centre.y, 0}, 0, {ppu, ppu, 1});
    return toPixels * view;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    return WorldToScreenMatrix().Apply(world);
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    return WorldToScreenMatrix().Inverse().Apply(screen);
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    Vec3 s = WorldToScreenPoint(world);
    Rect p = pixelRect();
    return {p.width > 0 ? (s.x - p.x) / p.width : 0, p.height > 0 ? (s.y - p.y) / p.height : 0, s.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
    Rect p = pixelRect();
    return ScreenToWorldPoint({p.x + viewport.x * p.width, p.y + viewport.y * p.height, viewport.z});
}

Rect Camera::WorldViewRect() const {
    Rect p = pixelRect();
    Affine2D inv = WorldToScreenMatrix().Inverse();
    Vec2 corners[4] = {
        {p.x, p.y}, {p.x + p.width, p.y}, {p.x, p.y + p.height}, {p.x + p.width, p.y + p.height}};
    // The bounds start inside out, so the first corner sets all four. All corners are needed
    // because a rotated camera can have its extremes at any of them.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (Vec2 c : corners) {
        Vec3 w = inv.Apply(c);
        x0 = std::min(x0, w.x);
        y0 = std::min(y0, w.y);
        x1 = std::max(x1, w.x);
        y1 = std::max(y1, w.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace tapfall::engine
