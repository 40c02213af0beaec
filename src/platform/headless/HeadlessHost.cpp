/*
 * Builds an engine on a virtual clock and drives it frame by frame. All the running methods go
 * through StepFrame, which moves the clock, runs the engine and then calls the hook, so the hook
 * sees a finished frame.
 */
#include "platform/headless/HeadlessHost.h"

#include <cstdlib>
#include <system_error>

#include "engine/PreferenceStore.h"
#include "engine/Resources.h"

namespace tapfall::engine {

namespace {
std::filesystem::path MakeTempFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tapfall-XXXXXX").string();
    // mkdtemp writes the unique name into the string's own buffer, so on success tmpl names the
    // new folder.
    if (!mkdtemp(tmpl.data())) return std::filesystem::temp_directory_path() / "tapfall-headless";
    return tmpl;
}
}  // namespace

HeadlessHost::HeadlessHost(HeadlessOptions options) : frameStep_(options.frameStep) {
    auto clock = std::make_unique<VirtualClock>(options.start);
    // The raw pointer is taken before ownership of the clock moves into the engine's options.
    clock_ = clock.get();
    dataFolder_ = options.dataFolder;
    if (dataFolder_.empty() && options.openPreferences && !options.memoryPreferences) {
        dataFolder_ = MakeTempFolder();
        // Only a folder made here is marked for removal; one given by the caller stays.
        ownsDataFolder_ = true;
    }
    EngineOptions eo;
    eo.seed = options.seed;
    eo.resourceRoots = std::move(options.resourceRoots);
    eo.dataFolder = dataFolder_;
    eo.clock = std::move(clock);
    eo.openPreferences = options.openPreferences && !options.memoryPreferences;
    eo.presents = options.presents;
    engine_ = std::make_unique<Engine>(std::move(eo));
    // The engine was told not to open its store, so the in-memory one is opened here instead.
    if (options.openPreferences && options.memoryPreferences) engine_->prefs().OpenInMemory();
    if (options.sharedJson) engine_->resources().ShareJson(std::move(options.sharedJson));
}

HeadlessHost::~HeadlessHost() {
    // The engine goes first, so its folder is not removed while it still runs; the error_code form
    // reports a failed removal without throwing.
    engine_.reset();
    if (ownsDataFolder_) {
        std::error_code ec;
        std::filesystem::remove_all(dataFolder_, ec);
    }
}

void HeadlessHost::StepFrame() {
    clock_->Advance(frameStep_);
    engine_->Frame(frameStep_);
    if (afterFrame_) afterFrame_();
}

void HeadlessHost::StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) StepFrame();
}

void HeadlessHost::RunSeconds(double seconds) {
    // The small slack absorbs rounding: sixty steps of 1/60 may sum to just under 1 and would
    // otherwise cost an extra frame.
    double end = engine_->time().unscaledTime + seconds - 1e-9;
    while (engine_->time().unscaledTime < end) StepFrame();
}

bool HeadlessHost::RunUntil(const std::function<bool()>& condition, double maxSeconds) {
    double end = engine_->time().unscaledTime + maxSeconds;
    while (!condition()) {
        // The condition is tested before the time limit, so it gets a last look after the final
        // step, and one look even when maxSeconds is 0.
        if (engine_->time().unscaledTime >= end) return false;
        StepFrame();
    }
    return true;
}

}  // namespace tapfall::engine
