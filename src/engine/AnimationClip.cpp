/*
 * Reads animation clips from JSON, plays their tracks on a tree of objects and puts saved values
 * back. Reading splits each key value into float components with one curve per component, while
 * sprite names stay in a list of times and names. For playback, Resolve finds a track's object and
 * remembers it in the Binding, then Apply samples the track at a time and writes the result to
 * that object. Save has to run before Apply if Restore is to bring back the state from before the
 * animation.
 */
#include "engine/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/CanvasGroup.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/Image.h"
#include "engine/SpriteRenderer.h"

namespace tapfall::engine {

namespace {

struct PropertyName {
    const char* name;
    AnimationClip::Property property;
};
// ReadTrack looks up JSON names here and NameOf goes the other way for log messages, so a property
// without an entry cannot be read from a clip.
constexpr PropertyName kProperties[] = {
    {"position", AnimationClip::Property::Position}, {"scale", AnimationClip::Property::Scale},
    {"rotation", AnimationClip::Property::Rotation}, {"alpha", AnimationClip::Property::Alpha},
    {"color", AnimationClip::Property::Color},       {"sprite", AnimationClip::Property::Sprite},
    {"active", AnimationClip::Property::Active},
};

const char* NameOf(AnimationClip::Property p) {
    for (auto& e : kProperties)
        if (e.property == p) return e.name;
    return "?";
}

// A canvas group fades a whole interface subtree; otherwise the object's own drawn colour.
float* AlphaOf(GameObject& go) {
    if (auto* g = go.GetComponent<CanvasGroup>()) return &g->alpha;
    if (auto* sr = go.GetComponent<SpriteRenderer>()) return &sr->color.a;
    if (auto* gr = go.GetComponent<Graphic>()) return &gr->color.a;
    return nullptr;
}

// Looks past a canvas group, so the alpha of a color track goes to the object's own drawn colour
// even where an alpha track would fade the group.
Color* ColorOf(GameObject& go) {
    if (auto* sr = go.GetComponent<SpriteRenderer>()) return &sr->color;
    if (auto* gr = go.GetComponent<Graphic>()) return &gr->color;
    return nullptr;
}

SpriteRef* SpriteOf(GameObject& go) {
    if (auto* sr = go.GetComponent<SpriteRenderer>()) return &sr->sprite;
    if (auto* im = go.GetComponent<Image>()) return &im->sprite;
    return nullptr;
}

// Reads one key value into components; the count must match the track's first key.
void ReadValue(const JsonReader& v, AnimationClip::Track& track, std::vector<float>& out, bool first) {
    out.clear();
    using P = AnimationClip::Property;
    switch (track.property) {
        case P::Position:
        case P::Scale:
            if (v.value().is_number()) {
                if (track.property == P::Position) v.Fail("expected [x, y] or [x, y, z]");
                out.push_back(v.As<float>());
                // A single number scales all axes through one curve; Apply checks this flag before
                // it touches a second curve.
                if (first) track.uniform = true;
            } else {
                v.Expect(Json::value_t::array, "an array [x, y] or [x, y, z]");
                if (v.Size() != 2 && v.Size() != 3) v.Fail("expected [x, y] or [x, y, z]");
                for (size_t i = 0; i < v.Size(); ++i) out.push_back(v.At(i).As<float>());
            }
            break;
        case P::Rotation:
        case P::Alpha: out.push_back(v.As<float>()); break;
        case P::Active: out.push_back(v.As<bool>() ? 1.f : 0.f); break;
        case P::Color: {
            Color c = v.As<Color>();
            out = {c.r, c.g, c.b, c.a};
            break;
        }
        // ReadTrack stores sprite keys itself and does not call this function for them.
        case P::Sprite: break;
    }
    for (float f : out)
        if (!std::isfinite(f)) v.Fail("values must be finite");
    if (first) {
        // The first key decides how many curves the track has: one for a plain number, two or
        // three for a vector, four for a colour.
        track.curves.assign(out.size(), AnimationCurve{});
    } else if (out.size() != track.curves.size() || (track.uniform != (out.size() == 1 && track.property == P::Scale))) {
        // A scale track that starts with 2 and goes on with [2, 2] fails here, as does [1, 2]
        // followed by [1, 2, 0]. ReadTrack indexes the curves by component, so a longer value
        // would run past them.
        v.Fail("every key of a track needs the same kind of value as its first key");
    }
}

// Has to run once all keys of the curve are in, since a linear tangent depends on the neighbour on
// either side. The step and linear cases edit a copy of the keys and rebuild the curve from it.
void SetTangents(AnimationCurve& curve, const std::string& interpolation) {
    auto keys = curve.keys();
    if (interpolation == "smooth") {
        curve.SmoothTangents();
        return;
    }
    for (size_t i = 0; i < keys.size(); ++i) {
        if (interpolation == "step") {
            keys[i].inTangent = keys[i].outTangent = AnimationCurve::kStep;
            continue;
        }
        auto slope = [&](size_t a, size_t b) {
            // Keys (0, 0) and (0.5, 2) give a slope of 4. Two keys may share a time, and the slope
            // is then 0 instead of a division by zero.
            float h = keys[b].time - keys[a].time;
            return h > 0 ? (keys[b].value - keys[a].value) / h : 0.f;
        };
        keys[i].inTangent = i > 0 ? slope(i - 1, i) : 0.f;
        keys[i].outTangent = i + 1 < keys.size() ? slope(i, i + 1) : 0.f;
    }
    curve = AnimationCurve(std::move(keys));
}

// Raises lastTime to the track's latest key; ReadJson passes the same variable through every track
// to find the clip's default length.
void ReadTrack(const JsonReader& r, AnimationClip::Track& track, float& lastTime) {
    r.RejectUnknown({"path", "property", "interpolation", "keys"});
    r.Optional("path", track.path);
    std::string property = r["property"].As<std::string>();
    auto it = std::find_if(std::begin(kProperties), std::end(kProperties), [&](auto& e) { return property == e.name; });
    if (it == std::end(kProperties))
        r["property"].Fail("unknown property '" + property + "' (position, scale, rotation, alpha, color, sprite, active)");
    track.property = it->property;
    using P = AnimationClip::Property;
    std::string interpolation = track.property == P::Active ? "step" : "smooth";
    r.Optional("interpolation", interpolation);
    if (interpolation != "smooth" && interpolation != "linear" && interpolation != "step")
        r["interpolation"].Fail("expected \"smooth\", \"linear\" or \"step\"");
    if ((track.property == P::Active || track.property == P::Sprite) && interpolation != "step")
        r["interpolation"].Fail("sprite and active tracks can only step");
    JsonReader keys = r["keys"];
    keys.Expect(Json::value_t::array, "an array of [time, value] keys");
    if (keys.Size() == 0) keys.Fail("a track needs at least one key");
    std::vector<float> values;
    // Lies below every permitted time, so a first key at 0 passes the order check.
    float previous = -1;
    for (size_t i = 0; i < keys.Size(); ++i) {
        JsonReader k = keys.At(i);
        if (!k.IsArray() || k.Size() != 2) k.Fail("expected a key [time, value]");
        float t = k.At(0).As<float>();
        if (!std::isfinite(t) || t < 0) k.At(0).Fail("key times must be finite and not negative");
        // Only a step back in time fails. Two keys at the same time are accepted, and for sprites
        // SpriteKeyAt then picks the later one.
        if (t < previous) k.At(0).Fail("keys must be in time order");
        previous = t;
        lastTime = std::max(lastTime, t);
        if (track.property == P::Sprite) {
            // Names cannot be interpolated, so a sprite track ends up with no curves at all.
            track.sprites.emplace_back(t, k.At(1).As<std::string>());
            continue;
        }
        ReadValue(k.At(1), track, values, i == 0);
        for (size_t c = 0; c < values.size(); ++c) {
            // The curve is rebuilt from its old keys plus the new one. The zero tangents are
            // placeholders until SetTangents runs after the last key.
            auto ks = track.curves[c].keys();
            ks.push_back({t, values[c], 0, 0});
            track.curves[c] = AnimationCurve(std::move(ks));
        }
    }
    for (auto& c : track.curves) SetTangents(c, interpolation);
}

}  // namespace

int AnimationClip::Track::SpriteKeyAt(float time) const {
    // Finds the first key later than time; the one before it is in force. With keys at 0 and 0.5,
    // time 0.3 gives 0 and time 0.5 gives 1. A time before the first key gives -1, which Apply
    // checks for.
    auto it = std::upper_bound(sprites.begin(), sprites.end(), time, [](float t, auto& k) { return t < k.first; });
    return int(it - sprites.begin()) - 1;
}

GameObject* AnimationClip::Resolve(const Track& track, GameObject& root, Binding& binding) {
    if (!binding.resolved) {
        // Set before the search, so a missing path is searched and logged once per binding and
        // later calls just return null. An object that appears at the path afterwards is not
        // picked up by this binding.
        binding.resolved = true;
        GameObject* go = &root;
        if (!track.path.empty() && track.path != ".") {
            Transform* t = root.transform().Find(track.path);
            go = t ? &t->gameObject() : nullptr;
            if (!go)
                root.GetEngine().log().Warningf("Animation on '{}': no object at path '{}' for its {} track", root.name,
                                                track.path, NameOf(track.property));
        }
        binding.target = go;
    }
    return binding.target.Get();
}

void AnimationClip::Apply(const Track& track, GameObject& target, float time, Binding& binding) {
    auto value = [&](size_t c) { return track.curves[c].Evaluate(time); };
    Transform& t = target.transform();
    switch (track.property) {
        case Property::Position: {
            // Starts from the current position so that a track with only x and y leaves z alone;
            // scale below does the same.
            Vec3 p = t.localPosition();
            p.x = value(0);
            p.y = value(1);
            if (track.curves.size() > 2) p.z = value(2);
            t.SetLocalPosition(p);
            break;
        }
        case Property::Scale: {
            if (track.uniform) {
                t.SetLocalScale(value(0));
                break;
            }
            Vec3 s = t.localScale();
            s.x = value(0);
            s.y = value(1);
            if (track.curves.size() > 2) s.z = value(2);
            t.SetLocalScale(s);
            break;
        }
        case Property::Rotation: t.SetLocalRotation(value(0)); break;
        case Property::Alpha:
            // Reading accepts any finite alpha, so a key of 1.5 is brought down to 1 here. An
            // object with nothing to fade is left as it is.
            if (float* a = AlphaOf(target)) *a = mathf::Clamp01(value(0));
            break;
        case Property::Color:
            if (Color* c = ColorOf(target)) *c = {value(0), value(1), value(2), value(3)};
            break;
        case Property::Sprite: {
            int key = track.SpriteKeyAt(time);
            // Before the first key the sprite stays as it was. A key already applied is not looked
            // up again, so a sprite set by other code in the meantime remains until the track
            // reaches a different key.
            if (key < 0 || key == binding.spriteKey) break;
            binding.spriteKey = key;
            if (SpriteRef* sp = SpriteOf(target))
                *sp = target.GetEngine().System<SpriteLibrary>().Get(track.sprites[size_t(key)].second);
            break;
        }
        case Property::Active: {
            // ReadValue stored true as 1 and false as 0, so the halfway mark turns the sample back
            // into a flag. SetActive is called only when the state really changes.
            bool on = value(0) >= 0.5f;
            if (target.activeSelf() != on) target.SetActive(on);
            break;
        }
    }
}

// Fills just the field that belongs to the property. If the object has no component for it, that
// field keeps its default.
AnimationClip::SavedValue AnimationClip::Save(GameObject& target, Property property) {
    SavedValue v;
    v.target = &target;
    v.property = property;
    Transform& t = target.transform();
    switch (property) {
        case Property::Position: v.vector = t.localPosition(); break;
        case Property::Scale: v.vector = t.localScale(); break;
        case Property::Rotation: v.number = t.localRotation(); break;
        case Property::Alpha:
            if (float* a = AlphaOf(target)) v.number = *a;
            break;
        case Property::Color:
            if (Color* c = ColorOf(target)) v.color = *c;
            break;
        case Property::Sprite:
            if (SpriteRef* sp = SpriteOf(target)) v.sprite = *sp;
            break;
        case Property::Active: v.flag = target.activeSelf(); break;
    }
    return v;
}

void AnimationClip::Restore(const SavedValue& v) {
    GameObject* go = v.target.Get();
    // The object may have been destroyed since Save, or be about to be, and then there is nothing
    // to put back.
    if (!go || go->IsDestroyPending()) return;
    Transform& t = go->transform();
    switch (v.property) {
        case Property::Position: t.SetLocalPosition(v.vector); break;
        case Property::Scale: t.SetLocalScale(v.vector); break;
        case Property::Rotation: t.SetLocalRotation(v.number); break;
        case Property::Alpha:
            if (float* a = AlphaOf(*go)) *a = v.number;
            break;
        case Property::Color:
            if (Color* c = ColorOf(*go)) *c = v.color;
            break;
        case Property::Sprite:
            if (SpriteRef* sp = SpriteOf(*go)) *sp = v.sprite;
            break;
        case Property::Active:
            if (go->activeSelf() != v.flag) go->SetActive(v.flag);
            break;
    }
}

void ReadJson(const JsonReader& r, AnimationClip& out) {
    r.Expect(Json::value_t::object, "a clip object");
    r.RejectUnknown({"length", "loop", "tracks", "events"});
    out = AnimationClip{};
    float lastTime = 0;
    if (r.Has("tracks")) {
        JsonReader tracks = r["tracks"];
        tracks.Expect(Json::value_t::array, "an array of tracks");
        out.tracks.resize(tracks.Size());
        for (size_t i = 0; i < tracks.Size(); ++i) ReadTrack(tracks.At(i), out.tracks[i], lastTime);
    }
    // Positions of events timed "end". Their time depends on the clip's length, which is known
    // only after all tracks and events are read.
    std::vector<size_t> atEnd;
    if (r.Has("events")) {
        JsonReader events = r["events"];
        events.Expect(Json::value_t::array, "an array of events");
        for (size_t i = 0; i < events.Size(); ++i) {
            JsonReader e = events.At(i);
            e.Expect(Json::value_t::object, "an event object");
            e.RejectUnknown({"time", "name", "int", "float", "string"});
            AnimationClip::EventKey key;
            JsonReader time = e["time"];
            if (time.value().is_string()) {
                if (time.As<std::string>() != "end") time.Fail("expected a time in seconds or \"end\"");
                // The event is appended further down, so the current size is the index it will
                // get.
                atEnd.push_back(out.events.size());
            } else {
                key.time = time.As<float>();
                if (!std::isfinite(key.time) || key.time < 0) time.Fail("event times must be finite and not negative");
                lastTime = std::max(lastTime, key.time);
            }
            e.Required("name", key.name);
            e.Optional("int", key.intParameter);
            e.Optional("float", key.floatParameter);
            e.Optional("string", key.stringParameter);
            out.events.push_back(std::move(key));
        }
    }
    // Without a given length the clip ends at its latest key or timed event: keys up to 0.8 and an
    // event at 1.2 give 1.2.
    out.length = lastTime;
    // A given length may be shorter than the tracks, but an event beyond it is rejected below.
    r.Optional("length", out.length);
    if (!std::isfinite(out.length) || out.length < 0) r["length"].Fail("the length must be finite and not negative");
    r.Optional("loop", out.loop);
    // Must come before the sort, which moves events and would make the stored positions wrong.
    for (size_t i : atEnd) out.events[i].time = out.length;
    for (auto& e : out.events)
        if (e.time > out.length) r["events"].Fail("event '" + e.name + "' lies after the clip's end");
    // A stable sort keeps events with equal times in file order, for example several that are all
    // timed "end".
    std::stable_sort(out.events.begin(), out.events.end(), [](auto& a, auto& b) { return a.time < b.time; });
}

}  // namespace tapfall::engine
