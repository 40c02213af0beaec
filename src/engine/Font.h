#pragma once
// Fonts are named after their files in a resource root: "Fonts/<name>.ttf" (or .otf, .ttc). A text
// names its font; characters that font lacks are drawn with the fallback faces, in order (the CJK face
// covers Chinese).
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tapfall::engine {

class Resources;

class Font {
  public:
    static constexpr const char* kDefaultName = "Quicksand-Bold";

    // Faces tried, in order, for characters the named font lacks.
    static const std::vector<std::string>& FallbackNames();
    // The file of a font name; nothing when no root has it.
    static std::optional<std::filesystem::path> Locate(const Resources& resources, const std::string& name);
};

}  // namespace tapfall::engine
