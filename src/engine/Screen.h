#pragma once
// The drawing surface: its size in pixels, the safe area and the density. Back ends set it (at start and
// on every resize); the headless back end keeps the portrait reference size 1080 x 1920.
//
// Screen space throughout the engine: pixels, origin at the bottom-left corner, y up (pointer
// positions, Camera::WorldToScreenPoint, canvas pixels, draw commands).
#include "engine/Engine.h"
#include "engine/Math.h"

namespace tapfall::engine {

enum class ScreenOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4 };

class Screen : public EngineSystem {
  public:
    explicit Screen(Engine&) {}

    static Screen& Of(Engine& engine) { return engine.System<Screen>(); }

    int width() const { return width_; }
    int height() const { return height_; }
    Vec2 size() const { return {float(width_), float(height_)}; }
    // The part of the screen not covered by notches and rounded corners, in screen pixels.
    Rect safeArea() const { return safeArea_; }
    // Dots per inch of the display (a desktop default when the back end cannot tell).
    float dpi() const { return dpi_; }
    // Drawable pixels per window point (2 on a high-density display).
    float dpiScale() const { return dpiScale_; }
    ScreenOrientation orientation() const {
        return width_ > height_ ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
    }
    // Counts size changes, so layouts can tell that they are stale.
    uint64_t version() const { return version_; }

    // Sets the size; the safe area becomes the whole screen.
    void SetSize(int width, int height);
    // Safe area in screen pixels (clamped to the screen).
    void SetSafeArea(Rect area);
    void SetDensity(float dpi, float dpiScale);

  private:
    int width_ = 1080;
    int height_ = 1920;
    Rect safeArea_{0, 0, 1080, 1920};
    float dpi_ = 96;
    float dpiScale_ = 1;
    uint64_t version_ = 1;
};

}  // namespace tapfall::engine
