/*
 * Finds sprite files by name, reads their pixel size from the PNG header and keeps the finished
 * records in a cache. Require does the work: the first call loads the shared settings, then a miss
 * in the cache locates the file, measures it and adds the optional pivot and border. Get turns its
 * DataError into a log entry and null, while TemplateReadValue reports it at the template field.
 */
#include "engine/Sprite.h"

#include <algorithm>
#include <fstream>

#include "engine/ComponentRegistry.h"
#include "engine/Resources.h"

namespace tapfall::engine {

// A PNG starts with an 8-byte signature, then a chunk length and the type IHDR, then width and
// height, so 24 bytes are enough.
bool ReadPngSize(const std::filesystem::path& file, int& width, int& height) {
    std::ifstream in(file, std::ios::binary);
    unsigned char h[24];
    if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return false;
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (!std::equal(sig, sig + 8, h) || std::string(reinterpret_cast<char*>(h + 12), 4) != "IHDR") return false;
    // PNG stores numbers with the high byte first: 0, 0, 4, 56 is 4 * 256 + 56 = 1080.
    auto be = [&](int o) { return int((h[o] << 24) | (h[o + 1] << 16) | (h[o + 2] << 8) | h[o + 3]); };
    width = be(16);
    height = be(20);
    return width > 0 && height > 0;
}

void SpriteLibrary::LoadManifest() {
    // Set before reading, so a broken file is logged once and the defaults stay, instead of a new
    // attempt at every Require.
    manifestLoaded_ = true;
    auto& res = engine_.resources();
    if (res.Exists("Sprites/manifest")) {
        try {
            const Json& m = res.LoadJson("Sprites/manifest");
            if (m.contains("pixelsPerUnit") && m["pixelsPerUnit"].is_number())
                pixelsPerUnit_ = m["pixelsPerUnit"].get<float>();
        } catch (const DataError& e) {
            engine_.log().Error(e.what());
        }
    }
    if (res.Exists("Sprites/sprites")) {
        try {
            meta_ = res.LoadJson("Sprites/sprites");
        } catch (const DataError& e) {
            engine_.log().Error(e.what());
        }
    }
}

SpriteRef SpriteLibrary::Require(const std::string& name) {
    if (!manifestLoaded_) LoadManifest();
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    auto file = engine_.resources().Locate("Sprites/" + name, {".png"});
    if (!file) throw DataError("Sprites/" + name, "", "sprite not found");
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->file = *file;
    s->pixelsPerUnit = pixelsPerUnit_;
    auto size = engine_.resources().FileFact<std::pair<int, int>>("png size|" + file->string(), [&] {
        std::pair<int, int> wh;
        if (!ReadPngSize(*file, wh.first, wh.second)) throw DataError("Sprites/" + name, "", "not a PNG file");
        return std::make_shared<const std::pair<int, int>>(wh);
    });
    s->pixelWidth = size->first;
    s->pixelHeight = size->second;
    if (meta_.is_object() && meta_.contains(name)) {
        JsonReader r(meta_[name], "Sprites/sprites", name);
        r.RejectUnknown({"pivot", "border"});
        r.Optional("pivot", s->pivot);
        if (r.Has("border")) {
            std::vector<float> b;
            r["border"].Read(b);
            if (b.size() != 4) r["border"].Fail("expected [left, bottom, right, top]");
            std::copy(b.begin(), b.end(), s->border);
        }
    }
    // Reached only when nothing above threw, so a failed sprite is tried again at the next
    // request.
    cache_[name] = s;
    return s;
}

SpriteRef SpriteLibrary::Get(const std::string& name) {
    try {
        return Require(name);
    } catch (const DataError& e) {
        engine_.log().Error(e.what());
        return nullptr;
    }
}

// True means the file was found or is cached; Require can still throw for a file that is not a
// PNG.
bool SpriteLibrary::Has(const std::string& name) {
    return cache_.count(name) || engine_.resources().Locate("Sprites/" + name, {".png"}).has_value();
}

std::vector<std::string> SpriteLibrary::AllNames() const {
    std::vector<std::string> out;
    for (auto& root : engine_.resources().Roots()) {
        auto dir = root / "Sprites";
        std::error_code ec;
        if (!std::filesystem::is_directory(dir, ec)) continue;
        for (auto& e : std::filesystem::recursive_directory_iterator(dir, ec)) {
            if (!e.is_regular_file() || e.path().extension() != ".png") continue;
            // Blocks/item_0.png becomes Blocks/item_0, with forward slashes on every platform.
            auto rel = std::filesystem::relative(e.path(), dir).replace_extension("").generic_string();
            out.push_back(rel);
        }
    }
    std::sort(out.begin(), out.end());
    // unique drops only neighbours, so the sort comes first; a sprite found in two roots is listed
    // once.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

void TemplateReadValue(const JsonReader& r, SpriteRef& out, TemplateContext& ctx) {
    if (r.IsNull()) {
        out = nullptr;
        return;
    }
    std::string name = r.As<std::string>();
    try {
        out = ctx.engine.System<SpriteLibrary>().Require(name);
    } catch (const DataError&) {
        r.Fail(std::string("sprite '") + name + "' not found");
    }
}

}  // namespace tapfall::engine
