/*
 * Runs two headless engines one after the other over a single shared JSON cache and checks that
 * both find the same sprite size and path and report the same errors. The folder and the cache
 * outlive the loop, while each host is destroyed at the end of its pass, so nothing but these two
 * carries over.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/Json.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"
#include "platform/headless/HeadlessHost.h"
#include "support/TempFolder.h"

using namespace tapfall::engine;

namespace {
// Writes just the first 24 bytes of a picture: signature, IHDR length and tag, then two big-endian
// sizes. Only the low byte of each size is filled, so w and h must stay within 255.
void WritePng(const std::filesystem::path& file, int w, int h) {
    std::filesystem::create_directories(file.parent_path());
    const unsigned char head[24] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                    0, 0, 0, static_cast<unsigned char>(w), 0, 0, 0, static_cast<unsigned char>(h)};
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(head), sizeof head);
}
}  // namespace

TEST(SharedResources, EnginesSharingACacheSeeTheSameFilesAndEveryErrorAgain) {
    tapfall::testing::TempFolder root("tapfall-shared");
    WritePng(root / "Sprites/block.png", 7, 5);
    std::ofstream(root / "Sprites/broken.png") << "not a picture";
    auto shared = std::make_shared<SharedJsonCache>();
    for (int engine = 0; engine < 2; ++engine) {
        SCOPED_TRACE(engine == 0 ? "first engine" : "second engine");
        HeadlessHost host({.resourceRoots = {root.path}, .openPreferences = false, .sharedJson = shared});
        auto& sprites = host.engine().System<SpriteLibrary>();
        SpriteRef block = sprites.Require("block");
        EXPECT_EQ(block->pixelWidth, 7);
        EXPECT_EQ(block->pixelHeight, 5);
        EXPECT_EQ(block->file, root / "Sprites/block.png");
        // Failures are not kept: each engine hears about them itself.
        EXPECT_THROW(sprites.Require("broken"), DataError);
        EXPECT_THROW(sprites.Require("missing"), DataError);
        EXPECT_FALSE(host.engine().resources().Exists("Sprites/missing", {".png"}));
    }
}
