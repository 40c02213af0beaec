#pragma once
// Reading a PNG into plain RGBA pixels, for tools and tests that check what the game drew.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tapfall::engine {

struct RgbaImage {
    struct Pixel {
        int r = 0, g = 0, b = 0, a = 0;
    };
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;  // rows from the top, 4 bytes a pixel
    // The pixel at column x of row yDown (0 is the top row).
    Pixel At(int x, int yDown) const {
        const uint8_t* p = &rgba[(size_t(yDown) * size_t(w) + size_t(x)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

// Null, with the reason in error when given, for a file that is missing or not an image.
std::optional<RgbaImage> LoadPng(const std::filesystem::path& file, std::string* error = nullptr);

}  // namespace tapfall::engine
