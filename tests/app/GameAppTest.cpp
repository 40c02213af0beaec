/*
 * Tests the program's outer layer without starting a separate process: Parse turns arguments into
 * options, ResourceRoots picks folders, and Run plays a headless session and returns an exit code.
 * The tests that touch the disk share a fixture that gives each one its own folder, used both as
 * the data directory and as the place for screenshots. Pictures are loaded back to check their
 * size and colours.
 */
#include <gtest/gtest.h>

#include "platform/sdl/PngImage.h"

#include "app/GameApp.h"
#include "support/EngineFixture.h"

using namespace tapfall;
namespace fs = std::filesystem;

namespace {
// The arguments are taken by value so that the program name can go in front, where argv has it,
// without changing the caller's list. The exit code comes back through the reference.
std::optional<AppOptions> Parse(std::vector<const char*> args, int& code) {
    args.insert(args.begin(), "tapfall");
    return GameApp::Parse(int(args.size()), args.data(), code);
}

class GameAppRun : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test's name together keep both parallel processes and tests
        // within one process apart.
        dir = fs::temp_directory_path() / ("tapfall-app-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override {
        // With an error code, remove_all reports a failed cleanup there and doesn't throw out of
        // the teardown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};
}  // namespace

TEST(GameApp, ReadsItsCommandLine) {
    // Starts at a value that the checks don't expect, so Parse has to set it.
    int code = -1;
    auto o = Parse({"--scene", "gallery", "--seed", "42", "--frames", "30", "--screenshot", "s.png",
                    "--window", "720x1280", "--data-dir", "/tmp/prefs", "--headless"},
                   code);
    ASSERT_TRUE(o);
    EXPECT_EQ(code, GameApp::kOk);
    EXPECT_EQ(o->scene, "gallery");
    EXPECT_EQ(o->seed, 42u);
    EXPECT_EQ(o->frames, 30);
    EXPECT_EQ(o->screenshot, "s.png");
    EXPECT_EQ(o->width, 720);
    EXPECT_EQ(o->height, 1280);
    EXPECT_EQ(o->dataDir, "/tmp/prefs");
    EXPECT_TRUE(o->headless);
    o = Parse({"--level", "4", "--autoplay", "--stop-at", "combo", "--step", "0.02"}, code);
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->autoplay);
    EXPECT_EQ(o->stopAt, "combo");
    EXPECT_DOUBLE_EQ(o->step, 0.02);
    auto d = Parse({}, code);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->width, 540);
    EXPECT_EQ(d->height, 960);
    // No seed on the command line leaves the option empty, which is different from a seed of 0.
    EXPECT_FALSE(d->seed);

    // Some of these flags are valid alone and fail only by their company: a scene excludes a
    // level, and a stop moment needs autoplay. Others have a value out of range, such as level 0
    // or step 0, or a word that isn't known, such as "lose".
    for (std::vector<const char*> bad : {std::vector<const char*>{"--window", "big"},
                                         {"--scene", "gallery", "--level", "3"},
                                         {"--level", "0"},
                                         {"--frames", "-5"},
                                         {"--resources", "/no/such/folder"},
                                         {"--no-such-flag"},
                                         {"--stop-at", "win"},
                                         {"--autoplay", "--stop-at", "lose"},
                                         {"--step", "0"}}) {
        // Reset for each case, or the kUsage left by the one before would satisfy the check.
        code = -1;
        EXPECT_FALSE(Parse(bad, code)) << bad[0];
        EXPECT_EQ(code, GameApp::kUsage) << bad[0];
    }
    ::testing::internal::CaptureStdout();
    // Help yields no options, just like an error, so only the code kOk tells the two apart.
    EXPECT_FALSE(Parse({"--help"}, code));
    std::string help = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, GameApp::kOk);
    for (const char* flag : {"--scene", "--level", "--seed", "--frames", "--screenshot", "--window",
                             "--data-dir", "--resources", "--headless", "--autoplay", "--stop-at", "--step"})
        EXPECT_NE(help.find(flag), std::string::npos) << flag;
}

TEST_F(GameAppRun, ResourceRootsPutTheAskedOnesFirstAndSkipMissingFolders) {
    fs::create_directories(dir / "bin");
    fs::create_directories(dir / "resources");
    fs::create_directories(dir / "extra");
    AppOptions o;
    // The same folder is given twice on purpose; the count below expects it once in the result.
    o.resources = {dir / "extra", dir / "extra"};
    // The program file itself is never created. Its path only has to lead from bin to the
    // resources folder beside it.
    auto roots = GameApp::ResourceRoots(o, dir / "bin" / "tapfall");
    ASSERT_GE(roots.size(), 2u);
    EXPECT_EQ(roots[0], fs::weakly_canonical(dir / "extra"));
    EXPECT_EQ(roots[1], fs::weakly_canonical(dir / "resources")) << "a copied build carries its resources";
    EXPECT_EQ(std::count(roots.begin(), roots.end(), roots[0]), 1);
    for (auto& r : roots) EXPECT_TRUE(fs::is_directory(r)) << r;
    // The source tree's resources must be among the roots too, but their place in the order is
    // left open.
    EXPECT_NE(std::find(roots.begin(), roots.end(),
                        fs::weakly_canonical(fs::path(TAPFALL_SOURCE_DIR) / "resources")),
              roots.end());
}

TEST_F(GameAppRun, RefusesScenesItDoesNotHave) {
    AppOptions o;
    o.headless = true;
    // A single frame is enough to show that a level opens, and it makes the successful run end.
    o.frames = 1;
    o.dataDir = dir;
    o.level = 3;
    EXPECT_EQ(GameApp::Run(o, dir / "tapfall"), GameApp::kOk) << "an existing level opens";
    // The same options are used again with only the level changed, so the refusal can have no
    // other cause.
    o.level = 999;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(GameApp::Run(o, dir / "tapfall"), GameApp::kUsage);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("there is no level 999"), std::string::npos) << err;
    // Level 0 stands for no level, which leaves the scene name to decide what opens.
    o.level = 0;
    o.scene = "nowhere";
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(GameApp::Run(o, dir / "tapfall"), GameApp::kUsage);
    err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("gallery"), std::string::npos) << "lists the scenes there are";
}

TEST_F(GameAppRun, HeadlessRunSavesWhatItsLastFrameWouldShow) {
    AppOptions o;
    o.headless = true;
    o.frames = 3;
    o.seed = 5;
    o.dataDir = dir;
    o.width = 360;
    o.height = 640;
    // Marks the size as asked for, as the command line would; the picture must then have exactly
    // these dimensions.
    o.windowGiven = true;
    o.screenshot = dir / "shot.png";
    EXPECT_EQ(GameApp::Run(o, dir / "tapfall"), GameApp::kOk);
    auto png = tapfall::engine::LoadPng(o.screenshot);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->w, 360);
    EXPECT_EQ(png->h, 640);
}

// Full-screen pictures at phone size go through the software renderer's textured drawing, which
// used to crash the off-screen picture outright.
TEST_F(GameAppRun, HeadlessPicturesOfTheMenuAndALevelAtPhoneSize) {
    // Level 0 selects the menu by its scene name, while 3 opens that level with the scene name
    // left empty.
    for (int level : {0, 3}) {
        // Adds the level to any failure message, since both rounds run the same checks.
        SCOPED_TRACE(level);
        AppOptions o;
        o.headless = true;
        o.frames = 40;
        o.seed = 5;
        o.dataDir = dir;
        o.scene = level ? "" : "main";
        o.level = level;
        o.width = 1080;
        o.height = 1920;
        o.windowGiven = true;
        // The level in the name gives each round its own file, so the second can't pass on the
        // picture of the first.
        o.screenshot = dir / ("shot" + std::to_string(level) + ".png");
        ASSERT_EQ(GameApp::Run(o, dir / "tapfall"), GameApp::kOk);
        auto png = tapfall::engine::LoadPng(o.screenshot);
        ASSERT_TRUE(png);
        ASSERT_EQ(png->w, 1080);
        // The background picture covers the screen: its gradient, not the camera's clear colour.
        auto top = png->At(540, 5), bottom = png->At(540, 1915);
        // Packs the three channels into one number for the comparison: red 1, green 2 and blue 3
        // give 197121. Each channel stays below 256, so two colours are equal only if all their
        // channels are.
        EXPECT_NE(top.r + top.g * 256 + top.b * 65536, bottom.r + bottom.g * 256 + bottom.b * 65536);
    }
}
