#pragma once
// A fresh headless engine per test, with its own temporary preference folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/headless/HeadlessHost.h"

namespace tapfall::testing {

// The source tree's designer data and the build's generated art and sound.
std::vector<std::filesystem::path> GameResourceRoots();
// A folder of test data under tests/data.
std::filesystem::path TestData(const std::string& relative);

class EngineTest : public ::testing::Test {
protected:
    EngineTest() { Reset(); }
    // Starts over with a new engine (new seed or resources).
    void Reset(engine::HeadlessOptions options = {}) {
        host_.reset();
        if (options.resourceRoots.empty()) options.resourceRoots = GameResourceRoots();
        host_ = std::make_unique<engine::HeadlessHost>(std::move(options));
        host_->engine().log().SetPrintLevel(engine::LogLevel::Warning);
    }
    // The engine goes first, so callbacks during its shutdown may still use the test's fixture members.
    void TearDown() override { host_.reset(); }
    engine::HeadlessHost& host() { return *host_; }
    engine::Engine& engine() { return host_->engine(); }
    void Step(int frames = 1) { host_->StepFrames(frames); }
    void RunSeconds(double s) { host_->RunSeconds(s); }
    bool RunUntil(const std::function<bool()>& c, double maxSeconds = 60.0) { return host_->RunUntil(c, maxSeconds); }

private:
    std::unique_ptr<engine::HeadlessHost> host_;
};

}  // namespace tapfall::testing
