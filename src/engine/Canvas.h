#pragma once
// The root of a tree of interface elements (objects with a RectTransform and graphics).
//
// Render modes, and what the world position of an element on the canvas means:
//   ScreenSpaceOverlay  drawn over everything else; world units are screen pixels.
//   ScreenSpaceCamera   fills the view of a camera (worldCamera, else the main one) and sorts among the
//                       sprites by its sorting layer and order; world units are the camera's world
//                       units, so a sprite can fly to an element's position. Without a camera it draws
//                       as an overlay.
//   WorldSpace          a rectangle placed by its own Transform in the world, seen by the main camera.
//
// A screen-space root canvas drives its RectTransform and Transform: its rectangle is the screen (or
// camera view) divided by the scale factor. With ScaleWithScreenSize the factor follows the screen from
// the reference resolution: 2 ^ lerp(log2(w / refW), log2(h / refH), matchWidthOrHeight).
// Canvases sort against each other by (sorting layer, sortingOrder, hierarchy order). A canvas below
// another one is part of it unless it sets overrideSorting, which gives it its own layer and order.
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Transform.h"

namespace tapfall::engine {

class Camera;
class Engine;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };
enum class CanvasScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

class Canvas : public Component {
  public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera;  // ScreenSpaceCamera and WorldSpace; null: the main camera
    float planeDistance = 100;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    bool overrideSorting = false;  // nested canvases only
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0.5f;     // 0: follow the width, 1: follow the height
    float constantScaleFactor = 1;       // ConstantPixelSize
    float referencePixelsPerUnit = 100;  // sprite pixels per canvas unit at a pixelsPerUnitMultiplier of 1

    template <class V>
    static void Describe(V& v) {
        v("renderMode", &Canvas::renderMode);
        v("worldCamera", &Canvas::worldCamera);
        v("planeDistance", &Canvas::planeDistance);
        v("sortingLayer", &Canvas::sortingLayerName);
        v("order", &Canvas::sortingOrder);
        v("overrideSorting", &Canvas::overrideSorting);
        v("scaleMode", &Canvas::scaleMode);
        v("referenceResolution", &Canvas::referenceResolution);
        v("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
        v("scaleFactor", &Canvas::constantScaleFactor);
        v("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit);
    }

    // True when no canvas is above this one.
    bool isRootCanvas() const;
    Canvas* rootCanvas();
    const Canvas* rootCanvas() const;
    // The mode this canvas draws in (a nested canvas draws in its root's mode).
    RenderMode EffectiveMode() const;
    // Screen pixels per canvas unit of a screen-space root (1 for world space).
    float ScaleFactor() const;
    // The canvas rectangle size of a screen-space root, in canvas units.
    Vec2 RootSize() const;
    // The camera a ScreenSpaceCamera or WorldSpace canvas is seen through (null: none).
    Camera* RenderCamera() const;
    // World (see the modes above) to screen pixels; false when the canvas cannot be drawn (a world
    // space canvas without a camera).
    bool WorldToScreen(Affine2D& out) const;
    // A screen-space root sets its rectangle and Transform from the screen; world space drives nothing.
    bool DrivesRect() const;
    // Places a screen-space root (its RectTransform and Transform) for the current screen.
    void DriveRoot();

    void OnEnable() override;

  private:
    Vec2 ViewPixels() const;
};

}  // namespace tapfall::engine
