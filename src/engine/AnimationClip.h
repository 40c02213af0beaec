#pragma once
// A key-framed clip: tracks that drive properties of an object or of one of its descendants, and named
// events at clip times. Played by animator states and by timeline clips.
//
//   { "length": 0.3, "loop": false,
//     "tracks": [ { "path": "Body", "property": "scale", "interpolation": "smooth",
//                   "keys": [[0, [1, 1]], [0.1, [1.15, 0.85]], [0.3, [1, 1]]] } ],
//     "events": [ { "time": "end", "name": "Done" }, { "time": 0.1, "name": "Hit", "int": 2 } ] }
//
// Properties and key values:
//   position  local position, [x, y] or [x, y, z] (z untouched with two values)
//   scale     local scale, a number (uniform), [x, y] or [x, y, z]
//   rotation  local rotation in degrees
//   alpha     the object's CanvasGroup alpha when it has one, else its SpriteRenderer or Graphic alpha
//   color     the SpriteRenderer (else Graphic) colour, "#rrggbb[aa]" or [r, g, b, a]
//   sprite    the SpriteRenderer (else Image) sprite, a sprite name (held until the next key)
//   active    the object's active flag, true or false (held until the next key)
// Interpolation: "smooth" (default; monotone cubic through the keys), "linear" or "step".
// The length defaults to the time of the last key or event; an event at "end" is at the length.
#include <string>
#include <vector>

#include "engine/AnimationCurve.h"
#include "engine/Json.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Sprite.h"

namespace tapfall::engine {

class GameObject;

class AnimationClip {
public:
    enum class Property { Position, Scale, Rotation, Alpha, Color, Sprite, Active };

    struct Track {
        std::string path;  // "" is the animated object itself, else a slash path below it
        Property property = Property::Position;
        bool uniform = false;                // scale given as one number
        std::vector<AnimationCurve> curves;  // one per written component
        std::vector<std::pair<float, std::string>> sprites;  // sprite tracks: (time, sprite name)
        // Index of the sprite key in effect at a time (-1 before the first).
        int SpriteKeyAt(float time) const;
    };

    struct EventKey {
        float time = 0;
        std::string name;
        int intParameter = 0;
        float floatParameter = 0;
        std::string stringParameter;
    };

    // What one player keeps per track: the object it drives and what it last wrote.
    struct Binding {
        Ref<GameObject> target;
        bool resolved = false;
        int spriteKey = -2;  // sprite key last written (-2: none yet)
    };

    // A property's value before a player first touched it, so the player can put it back.
    struct SavedValue {
        Ref<GameObject> target;
        Property property = Property::Position;
        Vec3 vector{};
        float number = 0;
        Color color{};
        SpriteRef sprite;
        bool flag = false;
    };

    float length = 0;
    bool loop = false;
    std::vector<Track> tracks;
    std::vector<EventKey> events;  // in time order

    // The object a track drives below root, or null (logged once per binding) when the path is wrong.
    static GameObject* Resolve(const Track& track, GameObject& root, Binding& binding);
    // Writes the track's value at a clip time into the target.
    static void Apply(const Track& track, GameObject& target, float time, Binding& binding);
    static SavedValue Save(GameObject& target, Property property);
    static void Restore(const SavedValue& value);
};

void ReadJson(const JsonReader& r, AnimationClip& out);

}  // namespace tapfall::engine
