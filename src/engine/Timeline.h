#pragma once
// A timeline: tracks of clips over a duration, each clip with an optional animation for an object
// below the player, and numbered signals at given times. Played by TimelinePlayer; read from
// "Timelines/<name>" or inline in a template:
//
//   { "duration": 1.6, "wrapMode": "none",            // "none" (stop at the end), "hold" or "loop"
//     "tracks": [ { "name": "Flight", "path": "Star",  // the object the clips drive ("" = the player's)
//                   "clips": [ { "name": "motion", "start": 0.1, "duration": 1.2, "speed": 1,
//                                "animation": { ... } } ] } ],      // an AnimationClip, optional
//     "signals": [ { "time": 0.5, "id": 1 }, { "time": 1.1, "id": 2 } ] }
//
// Inside a clip its animation plays from its own time 0 at `speed` (looping when the animation loops,
// else holding its last pose). The duration defaults to the end of the last clip or signal.
#include <memory>
#include <string>
#include <vector>

#include "engine/AnimationClip.h"
#include "engine/Json.h"

namespace tapfall::engine {

class TemplateContext;

class Timeline {
public:
    enum class WrapMode { None, Hold, Loop };
    struct Clip {
        std::string name;
        double start = 0;
        double duration = 0;
        float speed = 1;
        bool animated = false;
        AnimationClip animation;
        double End() const { return start + duration; }
    };
    struct Track {
        std::string name;
        std::string path;
        std::vector<Clip> clips;  // by start time
    };
    struct Signal {
        double time = 0;
        int id = 0;
    };

    double duration = 0;
    WrapMode wrapMode = WrapMode::None;
    std::vector<Track> tracks;
    std::vector<Signal> signals;  // by time (file order among equal times)
};

void ReadJson(const JsonReader& r, Timeline& out);

using TimelineRef = std::shared_ptr<const Timeline>;
// Template fields of this type are a resource path ("Timelines/StarFlight") or an inline timeline.
void TemplateReadValue(const JsonReader& r, TimelineRef& out, TemplateContext& ctx);

}  // namespace tapfall::engine
