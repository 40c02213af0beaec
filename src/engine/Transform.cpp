/*
 * Keeps the object hierarchy and converts between local and world placement. Position, rotation
 * and scale are stored relative to the parent, and world values are derived by walking up the
 * chain. The world matrix is kept after its first use, so code that writes a local value or
 * changes the parent calls Moved() afterwards. Objects without a parent are ordered in the
 * engine's root list instead of a child list.
 */
#include "engine/Transform.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace tapfall::engine {

// The right-hand side applies first, so parent * local maps local points to the parent's outer
// space. Depth is only added, untouched by rotation and scale.
Affine2D Affine2D::operator*(const Affine2D& o) const {
    Affine2D r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    r.tz = tz + o.tz;
    return r;
}

Affine2D Affine2D::Inverse() const {
    float det = a * d - b * c;
    Affine2D r;
    // A scale of zero on an axis cannot be inverted. Only the translation is undone then, which
    // avoids dividing by zero.
    if (std::abs(det) < 1e-12f) {
        r.tx = -tx;
        r.ty = -ty;
        r.tz = -tz;
        return r;
    }
    float inv = 1.f / det;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    // Runs the negated translation through the inverted 2x2 part, so it needs r.a to r.d set
    // first.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    r.tz = -tz;
    return r;
}

// Scales first, then rotates, then moves. At 90 degrees with scale (2, 1), the point (1, 0) lands
// at (0, 2) from t.
Affine2D Affine2D::TRS(Vec3 t, float degrees, Vec3 s) {
    float rad = degrees * mathf::Deg2Rad;
    float cs = std::cos(rad), sn = std::sin(rad);
    Affine2D m;
    m.a = cs * s.x;
    m.b = sn * s.x;
    m.c = -sn * s.y;
    m.d = cs * s.y;
    m.tx = t.x;
    m.ty = t.y;
    m.tz = t.z;
    return m;
}

Affine2D Transform::LocalToWorld() const {
    if (!worldKept_) {
        Affine2D local = Affine2D::TRS(localPosition_, localRotation_, localScale_);
        world_ = parent_ ? parent_->LocalToWorld() * local : local;
        worldKept_ = true;
    }
    return world_;
}

Vec3 Transform::position() const {
    return parent_ ? parent_->LocalToWorld().Apply(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vec3 world) {
    localPosition_ = parent_ ? parent_->WorldToLocal().Apply(world) : world;
    Moved();
}

// Angles are summed without wrapping: 270 under a parent at 180 gives 450.
float Transform::rotation() const { return parent_ ? parent_->rotation() + localRotation_ : localRotation_; }

void Transform::SetRotation(float worldDegrees) {
    localRotation_ = parent_ ? worldDegrees - parent_->rotation() : worldDegrees;
    Moved();
}

// Multiplies scales per axis and ignores rotation in between, so it is not exact under rotated,
// unevenly scaled parents.
Vec3 Transform::lossyScale() const {
    return parent_ ? Vec3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    for (Transform* p = newParent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // World values must be read before the links change, since they depend on the old parent.
    Vec3 wp = position();
    float wr = rotation();
    Vec3 ws = lossyScale();
    Engine& engine = owner_->GetEngine();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    } else {
        auto& roots = engine.roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), owner_), roots.end());
    }
    parent_ = newParent;
    Moved();
    if (parent_)
        parent_->children_.push_back(this);
    else
        engine.roots_.push_back(owner_);
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::One();
        // A world scale of 2 under a parent scaled 4 becomes 0.5. Under a parent scale near zero
        // the world value is taken as the local one.
        auto div = [](float a, float b) { return std::abs(b) > 1e-9f ? a / b : a; };
        localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
        Moved();
    }
    // The new ancestors may differ from the old ones in being active.
    owner_->RefreshActive();
}

int Transform::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : std::vector<Transform*>{};
    if (!parent_) {
        const auto& roots = owner_->GetEngine().Roots();
        auto it = std::find(roots.begin(), roots.end(), owner_);
        return int(it - roots.begin());
    }
    auto it = std::find(list.begin(), list.end(), this);
    return int(it - list.begin());
}

void Transform::SetSiblingIndex(int i) {
    if (!parent_) {
        auto& roots = owner_->GetEngine().roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), owner_), roots.end());
        // Clamped after removal, so the largest index means last: among three roots, 5 becomes 2.
        // Children below work the same way.
        i = std::clamp(i, 0, int(roots.size()));
        roots.insert(roots.begin() + i, owner_);
        return;
    }
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    i = std::clamp(i, 0, int(sib.size()));
    sib.insert(sib.begin() + i, this);
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* p = this; p; p = p->parent_)
        if (p == &other) return true;
    return false;
}

// Follows one name per level, as in "Body/Arm"; an empty path gives this transform. The first
// child with a matching name is taken for good: if a later namesake holds the rest of the path,
// the result is still null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (auto* ch : cur->children_)
            if (ch->owner_->name == part) {
                next = ch;
                break;
            }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

}  // namespace tapfall::engine
