#pragma once
// A picture from the art set: "Sprites/<name>.png" in a resource root, sized in world units through
// the pixels-per-unit of "Sprites/manifest.json" (and an optional pivot and 9-slice border per sprite
// from "Sprites/sprites.json"). Back ends load the pixels; the model only needs the numbers.
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/Json.h"
#include "engine/Math.h"

namespace tapfall::engine {

class TemplateContext;
class JsonReader;

struct Sprite {
    std::string name;             // "Blocks/item_0"
    std::filesystem::path file;   // the PNG
    int pixelWidth = 0, pixelHeight = 0;
    float pixelsPerUnit = 100;
    Vec2 pivot{0.5f, 0.5f};       // 0..1 from the bottom-left
    float border[4] = {0, 0, 0, 0};  // 9-slice insets in pixels: left, bottom, right, top
    Vec2 Size() const { return {float(pixelWidth) / pixelsPerUnit, float(pixelHeight) / pixelsPerUnit}; }
    bool Sliced() const { return border[0] > 0 || border[1] > 0 || border[2] > 0 || border[3] > 0; }
};

using SpriteRef = std::shared_ptr<const Sprite>;

// The engine's sprites by name, loaded on first use.
class SpriteLibrary : public EngineSystem {
public:
    explicit SpriteLibrary(Engine& engine) : engine_(engine) {}
    // Null (and an error in the log) when there is no such sprite.
    SpriteRef Get(const std::string& name);
    // Throws DataError when there is no such sprite.
    SpriteRef Require(const std::string& name);
    bool Has(const std::string& name);
    // Every sprite name in the resource roots, sorted.
    std::vector<std::string> AllNames() const;

private:
    void LoadManifest();
    Engine& engine_;
    bool manifestLoaded_ = false;
    float pixelsPerUnit_ = 100;
    Json meta_;
    std::map<std::string, SpriteRef> cache_;
};

// Reads PNG width and height from its header; false when the file is not a PNG.
bool ReadPngSize(const std::filesystem::path& file, int& width, int& height);

// Template fields of type SpriteRef are sprite names.
void TemplateReadValue(const JsonReader& r, SpriteRef& out, TemplateContext& ctx);

}  // namespace tapfall::engine
