/*
 * Turns voice requests into timed voices and passes them on to the back end if there is one. Play
 * resolves the mixer and group, then either starts the voice at once or leaves it scheduled in
 * voices_. EndFrame, run after time has moved on, starts due voices, drops finished or orphaned
 * ones and sends changed gains to the device. Timing rests on the engine's unscaled clock, so the
 * device never decides when a voice ends. Id 0 means no voice to callers and marks a voice for
 * removal inside EndFrame.
 */
#include "engine/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"

namespace tapfall::engine {

namespace {
// Slack in seconds, so rounding in summed frame times does not push a start or an end to the next
// frame.
constexpr double kEpsilon = 1e-9;
constexpr float kMinPitch = 0.01f;  // keeps a voice's length finite
}  // namespace

AudioSystem::AudioSystem(Engine& engine) : engine_(engine) {}

AudioSystem::~AudioSystem() { StopAll(); }

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
    // The old device must be told before it is replaced, since the new one does not know these
    // ids. Voices not yet started were never handed to it.
    if (backend_)
        for (auto& v : voices_)
            if (v.started) backend_->StopVoice(v.id);
    backend_ = std::move(backend);
    // Voices already sounding keep their time in the model; the new device picks up only new ones.
}

AudioClipRef AudioSystem::RequireClip(const std::string& name) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    auto file = engine_.resources().Locate(name, {".wav", ".ogg"});
    if (!file) throw DataError(name, "", "sound not found (looked for .wav and .ogg)");
    auto info = engine_.resources().FileFact<AudioClip>("sound header|" + file->string(), [&] {
        auto read = std::make_shared<AudioClip>();
        std::string error;
        if (!AudioClip::ReadInfo(*file, *read, error)) throw DataError(file->string(), "", error);
        return std::shared_ptr<const AudioClip>(std::move(read));
    });
    // The header facts are keyed by file path and shared as const, so the name and the streamed
    // flag, which depend on the resource path, go into a copy.
    auto clip = std::make_shared<AudioClip>(*info);
    clip->name = name;
    clip->streamed = name.rfind("Music/", 0) == 0;
    // Only a successful load gets here, so a missing or unreadable sound is tried again on the
    // next call.
    clips_[name] = clip;
    return clip;
}

AudioClipRef AudioSystem::LoadClip(const std::string& name) {
    try {
        return RequireClip(name);
    } catch (const DataError& e) {
        engine_.log().Error(e.what());
        return nullptr;
    }
}

AudioMixer& AudioSystem::Mixer(const std::string& name) {
    std::string key = name.empty() ? "Main" : name;
    // Voices hold raw pointers to mixers. The unique_ptr keeps each mixer at a fixed address, and
    // no entry is ever removed.
    auto& slot = mixers_[key];
    if (!slot) slot = std::make_unique<AudioMixer>(key);
    return *slot;
}

float AudioSystem::GainOf(const Voice& v) const {
    float gain = v.request.volumeScale * (v.mixer ? v.mixer->GroupGain(v.group) : 1.f);
    // Index 0 means the request named no source, so only its scale and the mixer count. A source
    // that was named but is gone gives silence. With scale 0.5, mixer gain 1 and source volume 0.8
    // the result is 0.4.
    if (v.request.source.RawId().index != 0) {
        AudioSource* s = v.request.source.Get();
        if (!s || s->mute) return 0;
        gain *= std::max(0.f, s->volume);
    }
    return std::max(0.f, gain);
}

uint64_t AudioSystem::Play(const VoiceRequest& request) {
    if (!request.clip) return 0;
    Voice v;
    v.id = nextVoice_++;
    v.request = request;
    // The sign is dropped, so -2 plays as 2, and 0 becomes 0.01, which keeps the division in Start
    // finite.
    v.request.pitch = std::max(kMinPitch, std::abs(request.pitch));
    v.mixer = &Mixer(request.mixer);
    v.group = v.mixer->FindGroup(request.group);
    if (v.group < 0) {
        std::string key = v.mixer->name() + "/" + request.group;
        // Each mixer and group pair is warned about once. The group stays -1, which GroupGain
        // reads as the first group.
        if (std::find(warnedGroups_.begin(), warnedGroups_.end(), key) == warnedGroups_.end()) {
            warnedGroups_.push_back(key);
            engine_.log().Warningf("Audio: mixer '{}' has no group '{}'; playing through its first group", v.mixer->name(),
                                   request.group);
        }
    }
    v.startAt = engine_.time().unscaledTime + std::max(0.0, request.delay);
    // Start works on the local voice before it joins voices_, so the gain and end time it sets
    // move in with it. A negative delay counts as none.
    if (request.delay <= 0) Start(v);
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

void AudioSystem::Start(Voice& v) {
    v.started = true;
    double now = engine_.time().unscaledTime;
    // A 3 second clip at pitch 1.5 ends after 2 seconds. A looping voice gets an end time too, but
    // EndFrame ignores it.
    v.endAt = now + v.request.clip->length / v.request.pitch;
    v.gain = GainOf(v);
    const AudioSource* s = v.request.source.Get();
    PlayedSound p;
    p.clip = v.request.clip->name;
    p.time = engine_.time().time;
    p.realTime = now;
    p.gain = v.gain;
    p.pitch = v.request.pitch;
    p.loop = v.request.loop;
    p.source = s && s->HasOwner() ? s->gameObject().name : "";
    p.group = v.group >= 0 ? v.request.group : "Master";
    p.voice = v.id;
    log_.push_back(std::move(p));
    ++playedTotal_;
    // The oldest entry goes first, so PlayedCount covers only the sounds still in the log while
    // playedTotal_ goes on counting.
    if (log_.size() > kLogCapacity) log_.pop_front();
    if (backend_) backend_->StartVoice(v.id, *v.request.clip, v.gain, v.request.pitch, v.request.loop);
}

void AudioSystem::Stop(uint64_t voice) {
    auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == voice; });
    if (it == voices_.end()) return;
    if (it->started && backend_) backend_->StopVoice(it->id);
    voices_.erase(it);
}

void AudioSystem::StopSource(const AudioSource& source) {
    ObjectId id = source.Id();
    for (auto it = voices_.begin(); it != voices_.end();) {
        // Without the null check, a source with a null id would match every voice that was started
        // without a source.
        if (it->request.source.RawId() == id && !id.IsNull()) {
            if (it->started && backend_) backend_->StopVoice(it->id);
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
}

void AudioSystem::StopAll() {
    if (backend_)
        for (auto& v : voices_)
            if (v.started) backend_->StopVoice(v.id);
    voices_.clear();
}

bool AudioSystem::IsPlaying(uint64_t voice) const {
    return voice != 0 && std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == voice; });
}

size_t AudioSystem::PlayedCount(const std::string& clip) const {
    return size_t(std::count_if(log_.begin(), log_.end(), [&](const PlayedSound& p) { return p.clip == clip; }));
}

void AudioSystem::EndFrame() {
    double now = engine_.time().unscaledTime;
    // Starts may append nothing here, so indices stay valid; finished voices are dropped after the pass.
    for (auto& v : voices_) {
        // A source was named but no longer exists, so its voice ends here, whether it is sounding
        // or still waiting.
        bool sourceGone = v.request.source.RawId().index != 0 && !v.request.source.Get();
        if (sourceGone) {
            if (v.started && backend_) backend_->StopVoice(v.id);
            v.id = 0;
            continue;
        }
        if (!v.started) {
            // The end time counts from this frame, not from startAt, so a voice that starts a
            // little late still runs its full length.
            if (now + kEpsilon >= v.startAt) Start(v);
            continue;
        }
        if (!v.request.loop && now + kEpsilon >= v.endAt) {
            v.id = 0;  // ended by itself; the device lets it run out
            continue;
        }
        // Only a device hears a gain change; without one (headless) there is nobody to tell.
        if (!backend_) continue;
        float gain = GainOf(v);
        // Tiny differences are skipped, so the device is called only for a real change. v.gain
        // holds the last value sent.
        if (std::abs(gain - v.gain) > 1e-5f) {
            v.gain = gain;
            backend_->SetVoiceGain(v.id, gain);
        }
    }
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.id == 0; }), voices_.end());
    if (backend_) backend_->Update();
}

}  // namespace tapfall::engine
