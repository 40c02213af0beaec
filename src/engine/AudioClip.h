#pragma once
// A sound by resource path ("Sounds/click" -> Sounds/click.wav, "Music/music_main" -> .ogg): its file
// and format. The length is read from the file's own header (WAV, Ogg Vorbis or Ogg Opus), so a
// headless run knows when a sound ends without decoding it. Clips under "Music/" are streamed by the
// back ends (one music stream at a time); the rest are loaded whole.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace tapfall::engine {

class JsonReader;
class TemplateContext;

class AudioClip {
public:
    std::string name;
    std::filesystem::path file;
    double length = 0;    // seconds
    int frequency = 0;    // samples per second
    int channels = 0;
    int64_t samples = 0;  // per channel
    bool streamed = false;

    // Fills the format fields from a WAV or Ogg file; false with the reason in error.
    static bool ReadInfo(const std::filesystem::path& file, AudioClip& out, std::string& error);
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

// Template fields of this type are sound resource paths ("Sounds/click").
void TemplateReadValue(const JsonReader& r, AudioClipRef& out, TemplateContext& ctx);

}  // namespace tapfall::engine
