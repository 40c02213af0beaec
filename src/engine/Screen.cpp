/*
 * Keeps the screen's size, safe area and density, and raises version_ only when size or safe area
 * really changes.
 */
#include "engine/Screen.h"

namespace tapfall::engine {

void Screen::SetSize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    // A changed size discards the earlier safe area, so SetSafeArea belongs after SetSize.
    safeArea_ = {0, 0, float(width), float(height)};
    ++version_;
}

void Screen::SetSafeArea(Rect area) {
    float x0 = mathf::Clamp(area.x, 0, float(width_)), y0 = mathf::Clamp(area.y, 0, float(height_));
    // Starting the range at x0 keeps the width from going negative.
    float x1 = mathf::Clamp(area.x + area.width, x0, float(width_));
    float y1 = mathf::Clamp(area.y + area.height, y0, float(height_));
    Rect r{x0, y0, x1 - x0, y1 - y0};
    if (r == safeArea_) return;
    safeArea_ = r;
    ++version_;
}

void Screen::SetDensity(float dpi, float dpiScale) {
    dpi_ = dpi > 0 ? dpi : 96;
    dpiScale_ = dpiScale > 0 ? dpiScale : 1;
}

}  // namespace tapfall::engine
