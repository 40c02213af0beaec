/*
 * Turns JSON into a Timeline and refuses values that could not be played. Tracks are read first,
 * then signals, and the latest end among them becomes the default duration. The loop check comes
 * last because it needs both the final wrap mode and the final duration. Template fields go
 * through a second reader, which hands the result out as shared, read-only data.
 */
#include "engine/Timeline.h"

#include <algorithm>
#include <cmath>

#include "engine/ComponentRegistry.h"
#include "engine/Engine.h"
#include "engine/Resources.h"

namespace tapfall::engine {

namespace {
// NaN is refused here too, because it would break the ordering that the sorts by start and by time
// rely on.
double ReadTime(const JsonReader& r, const char* what) {
    double t = r.As<double>();
    if (!std::isfinite(t) || t < 0) r.Fail(std::string(what) + " must be finite and not negative");
    return t;
}
}  // namespace

void ReadJson(const JsonReader& r, Timeline& out) {
    r.Expect(Json::value_t::object, "a timeline object");
    r.RejectUnknown({"duration", "wrapMode", "tracks", "signals"});
    // Fields absent from the JSON then hold their defaults, not values left from an earlier read.
    out = Timeline{};
    double end = 0;
    if (r.Has("tracks")) {
        JsonReader tracks = r["tracks"];
        tracks.Expect(Json::value_t::array, "an array of tracks");
        for (size_t i = 0; i < tracks.Size(); ++i) {
            JsonReader t = tracks.At(i);
            t.Expect(Json::value_t::object, "a track object");
            t.RejectUnknown({"name", "path", "clips"});
            Timeline::Track track;
            t.Optional("name", track.name);
            t.Optional("path", track.path);
            if (t.Has("clips")) {
                JsonReader clips = t["clips"];
                clips.Expect(Json::value_t::array, "an array of clips");
                for (size_t k = 0; k < clips.Size(); ++k) {
                    JsonReader c = clips.At(k);
                    c.Expect(Json::value_t::object, "a clip object");
                    c.RejectUnknown({"name", "start", "duration", "speed", "animation"});
                    Timeline::Clip clip;
                    c.Optional("name", clip.name);
                    if (c.Has("start")) clip.start = ReadTime(c["start"], "the start");
                    if (c.Has("animation")) {
                        c["animation"].Read(clip.animation);
                        clip.animated = true;
                    }
                    c.Optional("speed", clip.speed);
                    if (!std::isfinite(clip.speed) || clip.speed < 0) c["speed"].Fail("the speed must be finite and not negative");
                    // A given duration wins. Otherwise an animated clip lasts as long as one run
                    // of its animation: length 1.2 at speed 2 gives 0.6. Speed 0 would divide by
                    // zero, so such a clip must state its duration.
                    if (c.Has("duration")) clip.duration = ReadTime(c["duration"], "the duration");
                    else if (clip.animated && clip.speed > 0) clip.duration = clip.animation.length / clip.speed;
                    else c.Fail("a clip without an animation needs a duration");
                    // The last clip to start need not be the last to end: clips over 0 to 3 and 1
                    // to 2 give 3.
                    end = std::max(end, clip.End());
                    track.clips.push_back(std::move(clip));
                }
            }
            // Clips that start together keep their file order, which decides whose pose is written
            // last in TimelinePlayer::ApplyPose.
            std::stable_sort(track.clips.begin(), track.clips.end(), [](auto& a, auto& b) { return a.start < b.start; });
            out.tracks.push_back(std::move(track));
        }
    }
    if (r.Has("signals")) {
        JsonReader signals = r["signals"];
        signals.Expect(Json::value_t::array, "an array of signals");
        for (size_t i = 0; i < signals.Size(); ++i) {
            JsonReader s = signals.At(i);
            s.Expect(Json::value_t::object, "a signal object");
            s.RejectUnknown({"time", "id"});
            Timeline::Signal signal;
            signal.time = ReadTime(s["time"], "the time");
            s.Required("id", signal.id);
            end = std::max(end, signal.time);
            out.signals.push_back(signal);
        }
        // The player finds its signal cursor by binary search and then walks forward, so the list
        // must be in time order.
        std::stable_sort(out.signals.begin(), out.signals.end(), [](auto& a, auto& b) { return a.time < b.time; });
    }
    out.duration = end;
    // Wins even when shorter than the content: with a duration of 1, a signal at 1.5 is not
    // reached.
    if (r.Has("duration")) out.duration = ReadTime(r["duration"], "the duration");
    if (r.Has("wrapMode")) {
        std::string mode = r["wrapMode"].As<std::string>();
        if (mode == "none") out.wrapMode = Timeline::WrapMode::None;
        else if (mode == "hold") out.wrapMode = Timeline::WrapMode::Hold;
        else if (mode == "loop") out.wrapMode = Timeline::WrapMode::Loop;
        else r["wrapMode"].Fail("expected \"none\", \"hold\" or \"loop\"");
    }
    // A loop of length zero would use up none of a step's time.
    if (out.wrapMode == Timeline::WrapMode::Loop && out.duration <= 0) r.Fail("a looping timeline needs a duration");
}

void TemplateReadValue(const JsonReader& r, TimelineRef& out, TemplateContext& ctx) {
    if (r.IsNull()) {
        out = nullptr;
        return;
    }
    if (r.IsObject()) {
        // Filled completely before it is assigned, so the shared pointer handed out is to const
        // data that is no longer written here.
        auto inline_ = std::make_shared<Timeline>();
        r.Read(*inline_);
        out = std::move(inline_);
        return;
    }
    std::string path = r.As<std::string>();
    // A load failure is reported through r, so the error belongs to the field that named the path
    // and keeps the loader's reason.
    try {
        out = ctx.engine.resources().Load<Timeline>(path);
    } catch (const DataError& e) {
        r.Fail(std::string("cannot load timeline '") + path + "': " + e.what());
    }
}

}  // namespace tapfall::engine
