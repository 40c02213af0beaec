#pragma once
// Position, rotation about the view axis and scale of a game object, and its place in the hierarchy.
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace tapfall::engine {

class GameObject;

// A 2D affine map (with z carried along additively) from local to parent or world space.
struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // x' = a x + c y + tx ; y' = b x + d y + ty
    float tz = 0;
    Vec3 Apply(Vec3 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, p.z + tz}; }
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Affine2D operator*(const Affine2D& o) const;  // this after o
    Affine2D Inverse() const;
    static Affine2D TRS(Vec3 t, float degrees, Vec3 s);
};

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) {
        localPosition_ = p;
        Moved();
    }
    float localRotation() const { return localRotation_; }  // degrees, counter-clockwise
    void SetLocalRotation(float degrees) {
        localRotation_ = degrees;
        Moved();
    }
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) {
        localScale_ = s;
        Moved();
    }
    void SetLocalScale(float s) { SetLocalScale(Vec3{s, s, s}); }

    Vec3 position() const;  // world
    void SetPosition(Vec3 world);
    float rotation() const;  // world degrees
    void SetRotation(float worldDegrees);
    Vec3 lossyScale() const;  // world scale, ignoring any shear from rotated non-uniform parents
    void Translate(Vec3 d) { SetPosition(position() + d); }

    Affine2D LocalToWorld() const;
    Affine2D WorldToLocal() const { return LocalToWorld().Inverse(); }
    Vec3 TransformPoint(Vec3 local) const { return LocalToWorld().Apply(local); }
    Vec3 InverseTransformPoint(Vec3 world) const { return WorldToLocal().Apply(world); }

    Transform* parent() const { return parent_; }
    // Moves this object under a new parent (null: a root). With worldPositionStays the world position,
    // rotation and scale are kept; otherwise the local values are.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return int(children_.size()); }
    Transform* GetChild(int i) const { return children_.at(size_t(i)); }
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int i);
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    bool IsChildOf(const Transform& other) const;
    // Finds a descendant by a slash path of names ("Panel/Button"); null when there is none.
    Transform* Find(std::string_view path) const;

private:
    friend class GameObject;
    friend class Engine;
    // The local values or the parent changed: this map to the world, and those of every descendant,
    // are worked out again when next asked. A kept map implies kept maps all the way up, so a
    // descendant of a stale one is stale too and the walk stops there.
    void Moved() {
        if (!worldKept_) return;
        worldKept_ = false;
        for (Transform* c : children_) c->Moved();
    }
    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{};
    float localRotation_ = 0;
    Vec3 localScale_{1, 1, 1};
    // LocalToWorld as last worked out (the same sums every time, so the same bits).
    mutable Affine2D world_;
    mutable bool worldKept_ = false;
};

}  // namespace tapfall::engine
