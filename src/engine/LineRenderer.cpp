/*
 * Builds a flat ribbon of triangles along a list of points. BuildMesh moves the points into world
 * space, drops repeats, measures the distance along the line, gives each point a left and a right
 * edge position, and joins neighbouring pairs into quads. Depth is dropped, so the ribbon lies in
 * the x, y plane.
 */
#include "engine/LineRenderer.h"

#include <cmath>

#include "engine/GameObject.h"

namespace tapfall::engine {

// An index out of range is ignored here and reads as the zero vector in GetPosition; neither grows
// the list.
void LineRenderer::SetPosition(int i, Vec3 p) {
    if (i >= 0 && i < positionCount()) points[size_t(i)] = p;
}

Vec3 LineRenderer::GetPosition(int i) const {
    return i >= 0 && i < positionCount() ? points[size_t(i)] : Vec3{};
}

void LineRenderer::BuildMesh(std::vector<DrawVertex>& out) const {
    std::vector<Vec2> pts;
    pts.reserve(points.size() + 1);
    Affine2D toWorld = useWorldSpace || !HasOwner() ? Affine2D{} : transform().LocalToWorld();
    for (auto& p : points) {
        Vec2 w = toWorld.Apply(p).xy();
        // Coincident points are merged because a segment without length has no direction to take a
        // normal from.
        if (pts.empty() || Vec2::Distance(pts.back(), w) > 1e-6f) pts.push_back(w);
    }
    if (loop && pts.size() > 2 && Vec2::Distance(pts.front(), pts.back()) > 1e-6f) pts.push_back(pts.front());
    size_t n = pts.size();
    if (n < 2) return;
    // A closed outline needs three distinct points plus the repeated first one; a loop of two
    // points is drawn as an open line.
    bool closed = loop && n > 3;
    // Distance along the line, for the texture and the width and colour gradients.
    std::vector<float> along(n, 0);
    for (size_t i = 1; i < n; ++i) along[i] = along[i - 1] + Vec2::Distance(pts[i - 1], pts[i]);
    float total = std::max(along.back(), 1e-6f);
    std::vector<Vec2> left(n), right(n);
    for (size_t i = 0; i < n; ++i) {
        Vec2 dIn, dOut;
        if (i > 0) dIn = (pts[i] - pts[i - 1]).Normalized();
        if (i + 1 < n) dOut = (pts[i + 1] - pts[i]).Normalized();
        // Both ends of a closed line are the same corner, so they get the same directions and
        // their joint lines up.
        if (closed && (i == 0 || i + 1 == n)) {
            dIn = (pts[n - 1] - pts[n - 2]).Normalized();
            dOut = (pts[1] - pts[0]).Normalized();
        }
        if (i == 0 && !closed) dIn = dOut;
        if (i + 1 == n && !closed) dOut = dIn;
        Vec2 nIn{-dIn.y, dIn.x}, nOut{-dOut.y, dOut.x};
        Vec2 miter = (nIn + nOut).Normalized();
        // On a full reversal the two normals cancel out, so the outgoing one is used.
        if (miter.Length() < 1e-6f) miter = nOut;
        // A right-angle turn gives a cosine of about 0.707 and a length factor of 1.41; the limit
        // of 2 is reached at a 120 degree turn.
        float cosHalf = Vec2::Dot(miter, nOut);
        // Sharp corners would make huge spikes: the miter is limited to twice the half width.
        float len = 1.f / std::max(cosHalf, 0.5f);
        float half = mathf::Lerp(startWidth, endWidth, along[i] / total) * 0.5f;
        left[i] = pts[i] + miter * (half * len);
        right[i] = pts[i] - miter * (half * len);
    }
    out.reserve(out.size() + (n - 1) * 6);
    for (size_t i = 0; i + 1 < n; ++i) {
        float u0 = along[i] / total, u1 = along[i + 1] / total;
        Color c0 = Color::Lerp(startColor, endColor, u0), c1 = Color::Lerp(startColor, endColor, u1);
        DrawVertex l0{left[i], {u0, 0}, c0}, r0{right[i], {u0, 1}, c0};
        DrawVertex l1{left[i + 1], {u1, 0}, c1}, r1{right[i + 1], {u1, 1}, c1};
        // Two triangles share the diagonal from l0 to r1.
        out.insert(out.end(), {l0, l1, r1, l0, r1, r0});
    }
}

}  // namespace tapfall::engine
