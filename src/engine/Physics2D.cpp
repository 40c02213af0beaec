/*
 * Finds overlaps between trigger colliders and other colliders on each fixed step and turns the
 * changes since the last step into enter, stay and exit callbacks. FixedStep steps the bodies,
 * then has FindContacts build a fresh set of pairs and compares it with contacts_ to make a sorted
 * list of events, which Deliver hands to the components of both sides. Handlers can remove
 * colliders in the middle of this, so events hold Refs that are resolved again before use, and
 * Remove queues its exits in deferred_ while dispatching_ is set. The point and box queries ignore
 * contacts_ and test current shapes.
 */
#include "engine/Physics2D.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Rigidbody2D.h"

namespace tapfall::engine {

namespace {

constexpr float kTouch = 1e-6f;  // shapes that only share an edge do not overlap

// A convex outline with its bounding box. A box fills four points and a swept trigger can need up
// to eight; only the first count entries mean anything.
struct Shape {
    Collider2D* collider = nullptr;
    std::array<Vec2, 8> points{};
    int count = 0;
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
};

// Positive when the path o, a, b turns left, negative when it turns right, zero when the three are
// in line. (0,0), (1,0), (1,1) gives 1.
float Cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Convex hull of up to eight points (a box at the start and at the end of a step).
int Hull(std::array<Vec2, 8> in, int n, std::array<Vec2, 8>& out) {
    // The chain below needs its points from left to right; breaking ties by y also puts equal
    // points side by side.
    std::sort(in.begin(), in.begin() + n, [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::array<Vec2, 16> h{};
    int k = 0;
    for (int i = 0; i < n; ++i) {
        while (k >= 2 && Cross(h[size_t(k - 2)], h[size_t(k - 1)], in[size_t(i)]) <= 0) --k;
        h[size_t(k++)] = in[size_t(i)];
    }
    // Walks back for the upper edge; lower stops the pops from eating into the finished lower
    // edge. A unit box moved from x = 0 to x = 2 ends as (0,0), (3,0), (3,1), (0,1), (0,0), so k
    // is 5.
    for (int i = n - 2, lower = k + 1; i >= 0; --i) {
        while (k >= lower && Cross(h[size_t(k - 2)], h[size_t(k - 1)], in[size_t(i)]) <= 0) --k;
        h[size_t(k++)] = in[size_t(i)];
    }
    // The closing point repeats the first and is dropped, so k = 5 gives 4 corners. A single input
    // point leaves k at 1, and the max keeps it.
    int m = std::max(1, k - 1);
    for (int i = 0; i < m && i < 8; ++i) out[size_t(i)] = h[size_t(i)];
    return std::min(m, 8);
}

void Bounds(Shape& s) {
    s.minX = s.maxX = s.points[0].x;
    s.minY = s.maxY = s.points[0].y;
    for (int i = 1; i < s.count; ++i) {
        s.minX = std::min(s.minX, s.points[size_t(i)].x);
        s.maxX = std::max(s.maxX, s.points[size_t(i)].x);
        s.minY = std::min(s.minY, s.points[size_t(i)].y);
        s.maxY = std::max(s.maxY, s.points[size_t(i)].y);
    }
}

Shape FromQuad(const Collider2D::Quad& q) {
    Shape s;
    for (size_t i = 0; i < 4; ++i) s.points[i] = q[i];
    s.count = 4;
    Bounds(s);
    return s;
}

// True when some edge normal of a separates the two outlines.
bool Separates(const Shape& a, const Shape& b) {
    for (int i = 0; i < a.count; ++i) {
        Vec2 p = a.points[size_t(i)], q = a.points[size_t((i + 1) % a.count)];
        // The edge turned by a quarter turn. Scaled to length 1 it makes the projections world
        // distances, so kTouch means the same for long and short edges.
        Vec2 axis{-(q.y - p.y), q.x - p.x};
        float len = axis.Length();
        // A box without width or height has edges of no length; they give no direction and would
        // divide by zero.
        if (len < 1e-9f) continue;
        axis = axis / len;
        float a0 = INFINITY, a1 = -INFINITY, b0 = INFINITY, b1 = -INFINITY;
        for (int k = 0; k < a.count; ++k) {
            float d = Vec2::Dot(axis, a.points[size_t(k)]);
            a0 = std::min(a0, d);
            a1 = std::max(a1, d);
        }
        for (int k = 0; k < b.count; ++k) {
            float d = Vec2::Dot(axis, b.points[size_t(k)]);
            b0 = std::min(b0, d);
            b1 = std::max(b1, d);
        }
        // One axis with a gap proves that convex shapes are apart. Spans 0..1 and 1..2 count as a
        // gap because 1 <= 1 + kTouch; spans 0..1 and 0.5..2 do not.
        if (a1 <= b0 + kTouch || b1 <= a0 + kTouch) return true;
    }
    return false;
}

bool Overlap(const Shape& a, const Shape& b) {
    if (a.maxX <= b.minX + kTouch || b.maxX <= a.minX + kTouch || a.maxY <= b.minY + kTouch || b.maxY <= a.minY + kTouch)
        return false;
    // Both calls are needed: the separating axis may belong to an edge of only one of the two
    // shapes.
    return !Separates(a, b) && !Separates(b, a);
}

}  // namespace

// The index fills the high half, so keys sort by index first: index 3 with generation 2 gives 3 *
// 2^32 + 2. The generation tells a reused index from its earlier owner.
uint64_t Physics2D::KeyOf(const Collider2D& c) { return uint64_t(c.Id().index) << 32 | c.Id().generation; }

Physics2D::PairKey Physics2D::Key(const Collider2D& a, const Collider2D& b) {
    uint64_t ka = KeyOf(a), kb = KeyOf(b);
    // The smaller key goes first, so both argument orders find the same contact.
    return ka < kb ? PairKey{ka, kb} : PairKey{kb, ka};
}

bool Physics2D::Registered(const Collider2D* c) const { return c && c->physicsSlot_ >= 0; }

void Physics2D::Add(Collider2D& c) {
    if (c.physicsSlot_ >= 0) return;
    // Used here only as a flag: zero or more means registered, negative means not.
    c.physicsSlot_ = 1;
    c.havePrevious_ = false;  // no sweep from wherever it was before
    colliders_.push_back(&c);
}

void Physics2D::Remove(Collider2D& c) {
    if (c.physicsSlot_ < 0) return;
    c.physicsSlot_ = -1;
    c.havePrevious_ = false;
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), &c), colliders_.end());
    std::vector<Ref<Collider2D>> others;
    uint64_t key = KeyOf(c);
    for (auto it = contacts_.begin(); it != contacts_.end();) {
        if (it->first.a == key || it->first.b == key) {
            // Only a side that has heard an enter is owed an exit. A contact dropped before its
            // turn in the dispatch vanishes silently.
            if (it->second.announced) others.push_back(it->first.a == key ? it->second.b : it->second.a);
            it = contacts_.erase(it);
        } else {
            ++it;
        }
    }
    auto raw = [](const Ref<Collider2D>& r) { return uint64_t(r.RawId().index) << 32 | r.RawId().generation; };
    // The map's iteration order is unspecified; sorting by key keeps the order of the exits
    // repeatable.
    std::sort(others.begin(), others.end(), [&](auto& x, auto& y) { return raw(x) < raw(y); });
    // A handler below may destroy c, so each further delivery checks this Ref first.
    Ref<Collider2D> self(&c);
    for (auto& o : others) {
        Pending p{Kind::Exit, {}, o, self};
        if (dispatching_) {
            deferred_.push_back(p);  // after the callback that caused it
            continue;
        }
        Collider2D* other = o.Get();
        if (!Registered(other) || !self) continue;
        Deliver(Kind::Exit, *other, c);
        if (self) Deliver(Kind::Exit, c, *other);
    }
}

void Physics2D::RunDeferred() {
    for (size_t i = 0; i < deferred_.size(); ++i) {
        // Copied, because a handler can remove another collider and grow deferred_, which may move
        // its elements. The index loop then picks up the new entries too.
        Pending p = deferred_[i];
        Collider2D* other = p.a.Get();
        Collider2D* gone = p.b.Get();
        // The side that stays must still be registered; the one that went only has to be alive,
        // since Remove has already unregistered it.
        if (!Registered(other) || !gone) continue;
        Deliver(Kind::Exit, *other, *gone);
        if (p.b) Deliver(Kind::Exit, *gone, *other);
    }
    deferred_.clear();
}

void Physics2D::Add(Rigidbody2D& b) {
    if (std::find(bodies_.begin(), bodies_.end(), &b) == bodies_.end()) bodies_.push_back(&b);
}

void Physics2D::Remove(Rigidbody2D& b) {
    auto it = std::find(bodies_.begin(), bodies_.end(), &b);
    if (it != bodies_.end()) *it = nullptr;  // compacted at the next step; FixedUpdate may be walking the list
}

void Physics2D::Deliver(Kind kind, Collider2D& self, Collider2D& other) {
    GameObject& go = self.gameObject();
    if (go.IsDestroyPending()) return;
    Ref<Collider2D> otherRef(&other);
    // Handlers may add or remove components: walk by index and re-check.
    auto& list = go.components();
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i].get();
        if (!otherRef) return;
        if (c->IsDestroyPending() || !c->isActiveAndEnabled()) continue;
        try {
            switch (kind) {
                case Kind::Enter: c->OnTriggerEnter2D(other); break;
                case Kind::Stay: c->OnTriggerStay2D(other); break;
                case Kind::Exit: c->OnTriggerExit2D(other); break;
            }
        } catch (...) {
            engine_.ReportException(c, kind == Kind::Enter ? "OnTriggerEnter2D" : kind == Kind::Stay ? "OnTriggerStay2D" : "OnTriggerExit2D",
                                    std::current_exception());
        }
    }
}

void Physics2D::FindContacts(std::unordered_map<PairKey, Contact, PairHash>& out) {
    // Only pairs with a trigger in them make contacts: with no trigger about (most of a level's
    // steps), there is nothing to find.
    if (std::none_of(colliders_.begin(), colliders_.end(), [](const Collider2D* c) { return c->isTrigger; })) return;
    std::vector<Shape> shapes;
    shapes.reserve(colliders_.size());
    for (Collider2D* c : colliders_) {
        Collider2D::Quad now = c->WorldCorners();
        Shape s = FromQuad(now);
        if (c->isTrigger) {
            // The swept outline covers both the old and the new box, so a fast trigger does not
            // skip over a thin collider between steps. An unmoved trigger keeps its plain box.
            if (c->sweep && c->havePrevious_ && c->previous_ != now) {
                std::array<Vec2, 8> both{};
                for (size_t i = 0; i < 4; ++i) {
                    both[i] = c->previous_[i];
                    both[i + 4] = now[i];
                }
                s.count = Hull(both, 8, s.points);
                Bounds(s);
            }
            // Must follow the hull, which still needs the corners of the last step.
            c->previous_ = now;
            c->havePrevious_ = true;
        }
        s.collider = c;
        shapes.push_back(s);
    }
    std::vector<size_t> order(shapes.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t x, size_t y) { return shapes[x].minX < shapes[y].minX; });
    // Positions in `order` of the triggers: a plain collider only needs testing against those.
    std::vector<size_t> triggers;
    for (size_t i = 0; i < order.size(); ++i)
        if (shapes[order[i]].collider->isTrigger) triggers.push_back(i);
    auto consider = [&](const Shape& a, const Shape& b) {
        if (&a.collider->gameObject() == &b.collider->gameObject()) return;
        if (!Overlap(a, b)) return;
        PairKey key = Key(*a.collider, *b.collider);
        bool aFirst = KeyOf(*a.collider) < KeyOf(*b.collider);
        // Side a is the one with the smaller key, as in PairKey, so which side hears first does
        // not depend on x positions.
        out[key] = aFirst ? Contact{a.collider, b.collider} : Contact{b.collider, a.collider};
    };
    size_t nextTrigger = 0;  // the first trigger after position i
    for (size_t i = 0; i < order.size(); ++i) {
        while (nextTrigger < triggers.size() && triggers[nextTrigger] <= i) ++nextTrigger;
        const Shape& a = shapes[order[i]];
        if (a.collider->isTrigger) {
            for (size_t j = i + 1; j < order.size(); ++j) {
                const Shape& b = shapes[order[j]];
                // Shapes come in order of minX, so once one starts beyond a's right edge, all
                // later ones do too.
                if (b.minX >= a.maxX - kTouch) break;
                consider(a, b);
            }
        } else {
            // Pairs with earlier triggers were already tested when those triggers had their turn
            // as a, so only later ones remain.
            for (size_t t = nextTrigger; t < triggers.size(); ++t) {
                const Shape& b = shapes[order[triggers[t]]];
                if (b.minX >= a.maxX - kTouch) break;
                consider(a, b);
            }
        }
    }
}

void Physics2D::FixedStep() {
    float dt = float(engine_.time().fixedDeltaTime);
    for (size_t i = 0; i < bodies_.size(); ++i)
        if (bodies_[i]) bodies_[i]->Step(dt);
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), nullptr), bodies_.end());
    if (colliders_.empty() && contacts_.empty()) return;

    std::unordered_map<PairKey, Contact, PairHash> next;
    FindContacts(next);
    std::vector<Pending> pending;
    // With P and Q in contacts_ and Q and R in next, P gets an exit, Q a stay and R an enter.
    for (auto& [key, contact] : contacts_)
        if (!next.count(key)) pending.push_back({Kind::Exit, key, contact.a, contact.b});
    for (auto& [key, contact] : next) {
        bool known = contacts_.count(key) > 0;
        contact.announced = known;
        pending.push_back({known ? Kind::Stay : Kind::Enter, key, contact.a, contact.b});
    }
    // Exits before enters before stays, each in collider order, so runs repeat exactly.
    std::sort(pending.begin(), pending.end(), [](const Pending& x, const Pending& y) {
        if (x.kind != y.kind) return int(x.kind == Kind::Exit ? 0 : x.kind == Kind::Enter ? 1 : 2) <
                                     int(y.kind == Kind::Exit ? 0 : y.kind == Kind::Enter ? 1 : 2);
        return x.key.a != y.key.a ? x.key.a < y.key.a : x.key.b < y.key.b;
    });
    // Replaced before any callback runs, so a Remove made by a handler erases from the new set and
    // the count test below sees it.
    contacts_ = std::move(next);

    dispatching_ = true;
    for (auto& p : pending) {
        Collider2D* a = p.a.Get();
        Collider2D* b = p.b.Get();
        // A contact ended by a handler (a collider disabled) before its turn raises nothing.
        bool ready = Registered(a) && Registered(b) && (p.kind == Kind::Exit || contacts_.count(p.key) > 0);
        if (ready) {
            // Set before delivery: if the handler removes one of the colliders, Remove then knows
            // that an exit is owed.
            if (p.kind == Kind::Enter) contacts_[p.key].announced = true;
            Deliver(p.kind, *a, *b);
            a = p.a.Get();
            b = p.b.Get();
            // Tests only that both are alive, not registered, so a collider disabled by the first
            // side does not rob the second of the event.
            if (a && b) Deliver(p.kind, *b, *a);
        }
        RunDeferred();
    }
    dispatching_ = false;
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 p) const {
    std::vector<Collider2D*> out;
    for (Collider2D* c : colliders_)
        if (c->OverlapPoint(p)) out.push_back(c);
    return out;
}

Collider2D* Physics2D::OverlapPoint(Vec2 p) const {
    for (Collider2D* c : colliders_)
        if (c->OverlapPoint(p)) return c;
    return nullptr;
}

std::vector<Collider2D*> Physics2D::OverlapBox(Vec2 center, Vec2 size, float angleDegrees) const {
    // Turns and moves the corners, which are given around the origin, to the wanted centre.
    Affine2D m = Affine2D::TRS(Vec3(center), angleDegrees, Vec3::One());
    Vec2 h = size * 0.5f;
    Shape box = FromQuad({m.Apply(Vec3(-h.x, -h.y)).xy(), m.Apply(Vec3(h.x, -h.y)).xy(), m.Apply(Vec3(h.x, h.y)).xy(),
                          m.Apply(Vec3(-h.x, h.y)).xy()});
    std::vector<Collider2D*> out;
    for (Collider2D* c : colliders_)
        if (Overlap(box, FromQuad(c->WorldCorners()))) out.push_back(c);
    return out;
}

// Answers from the contacts of the last step, less those removed since, not from current
// positions; a pair without a trigger gives false.
bool Physics2D::IsTouching(const Collider2D& a, const Collider2D& b) const { return contacts_.count(Key(a, b)) > 0; }

}  // namespace tapfall::engine
