/*
 * Tests whether a screen point hits a draw command: inside the clip, inside the rectangle in local
 * space and, for an inverted mask, outside the hole.
 */
#include "engine/DrawCommand.h"

namespace tapfall::engine {

bool DrawCommand::Hits(Vec2 screen) const {
    if (clipped && !clip.Contains(screen)) return false;
    Vec2 local = localToScreen.Inverse().Apply(Vec3{screen.x, screen.y, 0}).xy();
    if (!localRect.Contains(local)) return false;
    if (kind == DrawKind::InvertedMask) {
        Vec2 inHole = holeLocalToScreen.Inverse().Apply(Vec3{screen.x, screen.y, 0}).xy();
        if (holeLocalRect.Contains(inHole)) return false;  // taps go through the cut-out
    }
    return true;
}

}  // namespace tapfall::engine
