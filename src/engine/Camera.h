#pragma once
// An orthographic camera looking down the z axis at its object's position. Its view is
// 2 * orthographicSize world units high and as wide as the screen's aspect makes it.
//
// Camera::Main(engine) is the enabled camera tagged "MainCamera" (else the first enabled camera); it is
// looked up per engine, so several games can run side by side.
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Transform.h"

namespace tapfall::engine {

class Engine;

class Camera : public Component {
  public:
    float orthographicSize = 5;  // half the view height in world units
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    Rect rect{0, 0, 1, 1};  // viewport: part of the screen drawn into, 0..1 from the bottom-left
    int depth = 0;

    template <class V>
    static void Describe(V& v) {
        v("orthographicSize", &Camera::orthographicSize);
        v("backgroundColor", &Camera::backgroundColor);
        v("rect", &Camera::rect);
        v("depth", &Camera::depth);
    }

    // The main camera of an engine, or null when no camera is enabled.
    static Camera* Main(Engine& engine);
    // Every enabled camera, lowest depth first.
    static std::vector<Camera*> AllCameras(Engine& engine);

    // Screen pixels (y up) of a world point; z is the distance in front of the camera.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // World point under a screen point; screen.z is the distance in front of the camera.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    // 0..1 across the viewport.
    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;

    // The viewport in screen pixels.
    Rect pixelRect() const;
    int pixelWidth() const { return int(pixelRect().width); }
    int pixelHeight() const { return int(pixelRect().height); }
    float aspect() const;
    // Screen pixels per world unit.
    float PixelsPerUnit() const;
    // The world rectangle the camera sees (its bounding box when the camera is rotated).
    Rect WorldViewRect() const;
    // World to screen pixels as one map (orthographic views are affine).
    Affine2D WorldToScreenMatrix() const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    struct Registry {
        std::vector<Ref<Camera>> cameras;
    };
    Vec2 ScreenSize() const;
};

}  // namespace tapfall::engine
