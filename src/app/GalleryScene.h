#pragma once
// The asset gallery, scene "gallery": the designer's check of the art. Every sprite of the art set on
// a scrolling page (drag it, or turn the mouse wheel) with its name under it, a header with samples of
// the Latin and the Chinese text faces, and every sound and piece of music as a button that plays it.
//
// Objects are named for tests and tools: "Title", "LatinSample", "ChineseSample", "Status",
// ObjectName("Sprite", name) (with children "Picture" and "Label"), ObjectName("Sound", resource path).
#include <string>
#include <vector>

namespace tapfall::engine {
class Engine;
}

namespace tapfall {

class GalleryScene {
  public:
    static constexpr const char* kName = "gallery";
    static constexpr const char* kChineseSample = "方块消除 — 中文字体";
    static constexpr const char* kLatinSample = "The quick brown fox jumps over the lazy dog · 0123456789";

    static void Build(engine::Engine& engine);
    // "Sprite:Blocks.item_0" for ("Sprite", "Blocks/item_0"): object names keep '/' for paths.
    static std::string ObjectName(const std::string& kind, const std::string& resource);
    // Resource paths of the sounds and music listed ("Sounds/click", "Music/music_main").
    static std::vector<std::string> SoundNames(const engine::Engine& engine);
    // Plays a listed sound (stopping the one the gallery played before) and shows its name.
    static void Play(engine::Engine& engine, const std::string& sound);
};

}  // namespace tapfall
