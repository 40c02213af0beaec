/*
 * Finds the channel count, sample rate and length of a WAV or Ogg sound from its headers, without
 * decoding audio. ReadInfo chooses the parser by the first four bytes, not by the file extension.
 * Both parsers seek from one header to the next, fill the same AudioClip fields, and return false
 * with a message in error when the format doesn't hold up. The template reader gets its clips by
 * name from the AudioSystem instead.
 */
#include "engine/AudioClip.h"

#include <array>
#include <cstring>
#include <fstream>
#include <vector>

#include "engine/AudioSystem.h"
#include "engine/ComponentRegistry.h"
#include "engine/Engine.h"

namespace tapfall::engine {

namespace {

// Assembling single bytes works on any host byte order and alignment: 80 BB 00 00 in hex gives
// 48000.
uint32_t Le32(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t Le16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }
// Starts at the highest byte, p[7]. Eight bytes of all ones give -1, which ReadOgg relies on.
int64_t Le64(const unsigned char* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
    return int64_t(v);
}

// Walks the chunks until the data chunk. The fmt chunk has to come first, because its block size
// turns the data's byte count into samples.
bool ReadWav(std::ifstream& in, uint64_t fileSize, AudioClip& out, std::string& error) {
    unsigned char riff[12];
    if (!in.read(reinterpret_cast<char*>(riff), 12) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    bool haveFormat = false;
    int blockAlign = 0;
    uint64_t pos = 12;
    while (pos + 8 <= fileSize) {
        unsigned char head[8];
        in.seekg(std::streamoff(pos));
        if (!in.read(reinterpret_cast<char*>(head), 8)) break;
        uint64_t size = Le32(head + 4);
        uint64_t body = pos + 8;
        if (std::memcmp(head, "fmt ", 4) == 0) {
            unsigned char f[16];
            if (size < 16 || !in.read(reinterpret_cast<char*>(f), 16)) {
                error = "short fmt chunk";
                return false;
            }
            out.channels = Le16(f + 2);
            out.frequency = int(Le32(f + 4));
            blockAlign = Le16(f + 12);
            // The divisions by blockAlign and frequency below rely on this check.
            haveFormat = out.channels > 0 && out.frequency > 0 && blockAlign > 0;
            if (!haveFormat) {
                error = "bad fmt chunk";
                return false;
            }
        } else if (std::memcmp(head, "data", 4) == 0) {
            if (!haveFormat) {
                error = "data chunk before the fmt chunk";
                return false;
            }
            // Streaming writers leave the size open (0 or all ones): the data runs to the end of the file.
            if (size == 0 || size == 0xFFFFFFFFu || body + size > fileSize) size = fileSize - body;
            // A block holds one sample for every channel, so samples count per channel: 176400
            // bytes in blocks of 4 are 44100 samples, one second at 44100 Hz. An incomplete last
            // block is dropped.
            out.samples = int64_t(size / uint64_t(blockAlign));
            out.length = double(out.samples) / out.frequency;
            return true;
        }
        // Chunks are padded to an even size, so a 5-byte body takes up 6. Without the extra byte
        // the next header would be read one byte off.
        pos = body + size + (size & 1);
    }
    error = haveFormat ? "no data chunk" : "no fmt chunk";
    return false;
}

bool ReadOgg(std::ifstream& in, uint64_t fileSize, AudioClip& out, std::string& error) {
    // Walk the pages by their headers: the first packet gives the format, the last page of the first
    // stream gives the total sample count (its granule position).
    uint64_t pos = 0;
    uint32_t serial = 0;
    int64_t lastGranule = -1;
    int64_t preSkip = 0;
    int granuleRate = 0;
    bool first = true;
    while (pos + 27 <= fileSize) {
        // Room for the fixed 27-byte header and the largest segment table, whose length is a
        // single byte.
        unsigned char h[27 + 255];
        in.seekg(std::streamoff(pos));
        if (!in.read(reinterpret_cast<char*>(h), 27) || std::memcmp(h, "OggS", 4) != 0) break;
        int segments = h[26];
        if (!in.read(reinterpret_cast<char*>(h + 27), segments)) break;
        uint64_t bodySize = 0;
        // The page body is as long as its table entries add up to: 255, 255 and 10 make 520 bytes.
        for (int i = 0; i < segments; ++i) bodySize += h[27 + i];
        uint32_t pageSerial = Le32(h + 14);
        if (first) {
            first = false;
            serial = pageSerial;
            std::array<unsigned char, 19> p{};
            // The stream now stands just past the segment table, at the start of the first packet.
            if (bodySize < 19 || !in.read(reinterpret_cast<char*>(p.data()), 19)) {
                error = "short first Ogg packet";
                return false;
            }
            if (p[0] == 1 && std::memcmp(p.data() + 1, "vorbis", 6) == 0) {
                out.channels = p[11];
                out.frequency = int(Le32(p.data() + 12));
                granuleRate = out.frequency;
            } else if (std::memcmp(p.data(), "OpusHead", 8) == 0) {
                out.channels = p[9];
                preSkip = Le16(p.data() + 10);
                out.frequency = 48000;  // Opus always decodes at 48 kHz
                granuleRate = 48000;
            } else {
                error = "Ogg stream is neither Vorbis nor Opus";
                return false;
            }
            if (out.channels <= 0 || granuleRate <= 0) {
                error = "bad Ogg format header";
                return false;
            }
        } else if (pageSerial == serial) {
            int64_t g = Le64(h + 6);
            // A position of -1 marks a page on which no packet ends, so the last real position is
            // kept. Pages of other streams were already left out by their serial.
            if (g >= 0) lastGranule = g;
        }
        pos += 27 + uint64_t(segments) + bodySize;
    }
    if (first) {
        error = "not an Ogg file";
        return false;
    }
    if (lastGranule < 0) {
        error = "Ogg stream has no audio pages";
        return false;
    }
    // Opus positions include the pre-skip samples that are thrown away at the start: 48312 less
    // 312 gives 48000, one second. For Vorbis preSkip stays 0. The clamp keeps a very short stream
    // from getting a negative length.
    out.samples = std::max<int64_t>(0, lastGranule - preSkip);
    out.length = double(out.samples) / granuleRate;
    return true;
}

}  // namespace

bool AudioClip::ReadInfo(const std::filesystem::path& file, AudioClip& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open " + file.string();
        return false;
    }
    std::error_code ec;
    uint64_t size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = "cannot read the size of " + file.string();
        return false;
    }
    // Zeroed so that a file shorter than four bytes matches neither format.
    char magic[4] = {};
    in.read(magic, 4);
    // A short read leaves the stream in a failed state, which has to be cleared before seeking
    // back, as the parsers read the file from its start.
    in.clear();
    in.seekg(0);
    out.file = file;
    if (std::memcmp(magic, "RIFF", 4) == 0) return ReadWav(in, size, out, error);
    if (std::memcmp(magic, "OggS", 4) == 0) return ReadOgg(in, size, out, error);
    error = "unknown sound format (expected WAV or Ogg)";
    return false;
}

void TemplateReadValue(const JsonReader& r, AudioClipRef& out, TemplateContext& ctx) {
    if (r.IsNull()) {
        out = nullptr;
        return;
    }
    std::string name = r.As<std::string>();
    try {
        out = ctx.engine.System<AudioSystem>().RequireClip(name);
    } catch (const DataError& e) {
        r.Fail(std::string("sound '") + name + "': " + e.what());
    }
}

}  // namespace tapfall::engine
