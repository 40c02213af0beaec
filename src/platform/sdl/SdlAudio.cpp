/*
 * Plays voices, numbered by the caller, through SDL2_mixer. StartVoice sends a streamed clip to
 * the single music stream and any other clip through Chunk, PitchedChunk and FreeChannel to a
 * mixer channel. channelVoice_ and voiceChannel_ link channels and voices in both directions; a
 * sound that has ended stays in them until Update or the reuse of its channel clears it. Loaded
 * clips are cached by name until the destructor. If the device did not open, the voice calls
 * return at once.
 */
#include "platform/sdl/SdlAudio.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/AudioClip.h"

namespace tapfall::engine {

namespace {
constexpr size_t kMaxPitchedChunks = 64;

int Volume(float gain) { return int(std::lround(std::clamp(gain, 0.f, 1.f) * MIX_MAX_VOLUME)); }
}  // namespace

SdlAudio::SdlAudio(Log& log, Options options) : log_(log), options_(options) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log_.Warningf("Sound is off: SDL audio cannot start ({})", SDL_GetError());
        return;
    }
    // Kept apart from open_, so the destructor still shuts the subsystem down when only the device
    // failed to open.
    subsystemStarted_ = true;
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(options_.frequency, MIX_DEFAULT_FORMAT, options_.channels, options_.chunkSize) != 0) {
        log_.Warningf("Sound is off: no audio device ({})", Mix_GetError());
        return;
    }
    open_ = true;
    int channels = 0;
    // The device may have settled on other values than those asked for; PitchedChunk needs the
    // real format and channel count.
    Mix_QuerySpec(&frequency_, &format_, &channels);
    outputChannels_ = channels;
    int count = Mix_AllocateChannels(std::max(1, options_.mixChannels));
    channelVoice_.assign(size_t(count), 0);
    channelChunk_.assign(size_t(count), nullptr);
}

SdlAudio::~SdlAudio() {
    if (open_) {
        // Playback stops before anything is freed, since the mixer reads the samples while it
        // plays.
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (auto& [name, chunk] : chunks_) Mix_FreeChunk(chunk);
        for (auto& [key, p] : pitched_) Mix_FreeChunk(p->chunk);
        for (auto& [name, music] : music_) Mix_FreeMusic(music);
        Mix_CloseAudio();
    }
    if (subsystemStarted_) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudio::FailOnce(const std::string& what, const std::string& why) {
    // insert tells whether the name is new, so a clip that fails at every start is logged once. A
    // later failure under the same name stays silent, even for another reason.
    if (failed_.insert(what).second) log_.Errorf("Sound '{}' cannot play: {}", what, why);
}

Mix_Chunk* SdlAudio::Chunk(const AudioClip& clip) {
    if (auto it = chunks_.find(clip.name); it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(clip.file.string().c_str());
    if (!chunk) {
        // A failed load is not cached, so the next start tries the file again.
        FailOnce(clip.name, Mix_GetError());
        return nullptr;
    }
    chunks_[clip.name] = chunk;
    return chunk;
}

Mix_Chunk* SdlAudio::PitchedChunk(const AudioClip& clip, Mix_Chunk* original, float pitch) {
    // Pitch is rounded to hundredths: 1.004 gives step 100 and plays the original, 1.26 gives step
    // 126 and a copy.
    int step = int(std::lround(pitch * 100));
    if (step == 100) return original;
    if (format_ != AUDIO_S16SYS) {
        FailOnce(clip.name + " (pitch)", "the device's sample format cannot be resampled; playing at pitch 1");
        return original;
    }
    auto key = std::make_pair(clip.name, step);
    if (auto it = pitched_.find(key); it != pitched_.end()) return it->second->chunk;
    if (pitched_.size() >= kMaxPitchedChunks) {
        // Make room by dropping a copy that no channel is playing.
        for (auto it = pitched_.begin(); it != pitched_.end(); ++it) {
            bool inUse = false;
            // channelChunk_ still names a chunk after its sound has ended, so a match counts only
            // while the channel is playing.
            for (size_t ch = 0; ch < channelChunk_.size(); ++ch)
                if (channelChunk_[ch] == it->second->chunk && Mix_Playing(int(ch))) inUse = true;
            if (inUse) continue;
            // Idle channels may still point at this chunk. Clearing them keeps a later chunk at
            // the same address from being mistaken for it.
            for (auto& c : channelChunk_)
                if (c == it->second->chunk) c = nullptr;
            Mix_FreeChunk(it->second->chunk);
            pitched_.erase(it);
            break;
        }
        if (pitched_.size() >= kMaxPitchedChunks) return original;
    }
    // Linear interpolation over whole frames of the device format.
    const int ch = std::max(1, outputChannels_);
    const auto* in = reinterpret_cast<const Sint16*>(original->abuf);
    size_t framesIn = original->alen / (sizeof(Sint16) * size_t(ch));
    float rate = step / 100.f;
    // The device plays frames at a fixed rate, so fewer frames sound higher and shorter: at step
    // 200, 1000 frames become 500. An empty clip gives none, and the loop, where framesIn - 1
    // would wrap, does not run.
    size_t framesOut = framesIn > 0 ? size_t(double(framesIn) / rate) : 0;
    auto p = std::make_unique<Pitched>();
    p->samples.resize(framesOut * size_t(ch) * sizeof(Sint16));
    auto* out = reinterpret_cast<Sint16*>(p->samples.data());
    for (size_t j = 0; j < framesOut; ++j) {
        double src = double(j) * rate;
        // At step 150, output frame 3 lies at source 4.5, halfway between frames 4 and 5. The
        // clamps repeat the last frame at the end of the clip.
        size_t i0 = std::min(size_t(src), framesIn - 1);
        size_t i1 = std::min(i0 + 1, framesIn - 1);
        double frac = src - double(i0);
        for (int c = 0; c < ch; ++c) {
            double v = in[i0 * size_t(ch) + size_t(c)] * (1 - frac) + in[i1 * size_t(ch) + size_t(c)] * frac;
            out[j * size_t(ch) + size_t(c)] = Sint16(std::lround(v));
        }
    }
    // Mix_QuickLoad_RAW keeps the pointer without copying, so samples must not be resized while
    // the chunk lives. Moving p into the map leaves the buffer where it is.
    p->chunk = Mix_QuickLoad_RAW(p->samples.data(), Uint32(p->samples.size()));
    if (!p->chunk) return original;
    Mix_Chunk* result = p->chunk;
    pitched_[key] = std::move(p);
    return result;
}

Mix_Music* SdlAudio::Music(const AudioClip& clip) {
    if (auto it = music_.find(clip.name); it != music_.end()) return it->second;
    Mix_Music* music = Mix_LoadMUS(clip.file.string().c_str());
    if (!music) {
        FailOnce(clip.name, Mix_GetError());
        return nullptr;
    }
    music_[clip.name] = music;
    return music;
}

// Takes the first idle channel, or else doubles their number up to maxMixChannels: with 16 busy it
// allocates 32 and returns 16, the first new one. Gives -1 when no more can be added.
int SdlAudio::FreeChannel() {
    for (size_t i = 0; i < channelVoice_.size(); ++i)
        if (!Mix_Playing(int(i))) return int(i);
    int count = int(channelVoice_.size());
    if (count >= options_.maxMixChannels) return -1;
    int grown = Mix_AllocateChannels(std::min(options_.maxMixChannels, std::max(1, count * 2)));
    channelVoice_.resize(size_t(grown), 0);
    channelChunk_.resize(size_t(grown), nullptr);
    return grown > count ? count : -1;
}

bool SdlAudio::StartVoice(uint64_t voice, const AudioClip& clip, float gain, float pitch, bool loop) {
    if (!open_) return false;
    if (clip.streamed) {
        Mix_Music* music = Music(clip);
        if (!music) return false;
        Mix_VolumeMusic(Volume(gain));
        if (Mix_PlayMusic(music, loop ? -1 : 0) != 0) {
            FailOnce(clip.name, Mix_GetError());
            return false;
        }
        // Starting music replaces the previous piece, so from here the old voice number no longer
        // controls the stream.
        musicVoice_ = voice;
        return true;
    }
    Mix_Chunk* chunk = Chunk(clip);
    if (!chunk) return false;
    chunk = PitchedChunk(clip, chunk, pitch);
    int channel = FreeChannel();
    if (channel < 0) {
        log_.Warningf("Sound '{}' skipped: all {} mixer channels are busy", clip.name, channelVoice_.size());
        return false;
    }
    // The channel's last sound may have ended since the latest Update; its voice must be forgotten
    // before the channel changes owner.
    if (uint64_t old = channelVoice_[size_t(channel)]) voiceChannel_.erase(old);
    // The volume goes first so the sound never starts at the channel's old level.
    Mix_Volume(channel, Volume(gain));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        FailOnce(clip.name, Mix_GetError());
        channelVoice_[size_t(channel)] = 0;
        return false;
    }
    channelVoice_[size_t(channel)] = voice;
    channelChunk_[size_t(channel)] = chunk;
    voiceChannel_[voice] = channel;
    return true;
}

void SdlAudio::StopVoice(uint64_t voice) {
    if (!open_) return;
    // Zero means no music, so voice 0 must not match an idle stream.
    if (voice == musicVoice_ && voice != 0) {
        Mix_HaltMusic();
        musicVoice_ = 0;
        return;
    }
    auto it = voiceChannel_.find(voice);
    if (it == voiceChannel_.end()) return;
    int channel = it->second;
    voiceChannel_.erase(it);
    if (channelVoice_[size_t(channel)] == voice) {
        Mix_HaltChannel(channel);
        channelVoice_[size_t(channel)] = 0;
    }
}

void SdlAudio::SetVoiceGain(uint64_t voice, float gain) {
    if (!open_) return;
    if (voice == musicVoice_ && voice != 0) {
        Mix_VolumeMusic(Volume(gain));
        return;
    }
    auto it = voiceChannel_.find(voice);
    if (it != voiceChannel_.end() && channelVoice_[size_t(it->second)] == voice) Mix_Volume(it->second, Volume(gain));
}

void SdlAudio::Update() {
    if (!open_) return;
    // The mixer counts paused channels as playing, so voices held by SetPaused are not dropped
    // here.
    for (size_t i = 0; i < channelVoice_.size(); ++i)
        if (channelVoice_[i] != 0 && !Mix_Playing(int(i))) {
            voiceChannel_.erase(channelVoice_[i]);
            channelVoice_[i] = 0;
        }
    if (musicVoice_ != 0 && !Mix_PlayingMusic()) musicVoice_ = 0;
}

void SdlAudio::SetPaused(bool paused) {
    if (!open_) return;
    if (paused) {
        Mix_Pause(-1);
        Mix_PauseMusic();
    } else {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
}

}  // namespace tapfall::engine
