/*
 * Sets up the window, the SDL renderer, the engine, its drawer and, if wanted, the sound device,
 * then drives them frame by frame. Run and StepFrame both let PumpEvents pass SDL events to
 * HandleEvent, which feeds the input system, the screen size and the pause state, and then call
 * Frame to draw and present. Run adds timing, the frame-rate cap, the wait while minimized,
 * ApplicationQuit and the screenshot. Once quit_ is set, Run still draws one final frame, so that
 * it can be captured.
 */
#include "platform/sdl/SdlHost.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "engine/AudioSystem.h"
#include "engine/InputSystem.h"
#include "engine/Screen.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlKeyNames.h"
#include "platform/sdl/SdlRenderer.h"

namespace tapfall::engine {

SdlHost::SdlHost(SdlHostOptions options) : options_(std::move(options)) {
    // SDL reads this hint when a texture is created, so it is set before any exist.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // An empty variable counts as no choice. A driver that was chosen is accepted even if it shows
    // no window, which lets automated runs use the dummy one.
    bool driverChosen = driver && *driver;
    const std::string noDisplay =
        " There seems to be no display. Run the game without a window with --headless, or under a virtual "
        "display (xvfb-run), or choose SDL's window-less driver with SDL_VIDEODRIVER=dummy.";
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        std::string msg = std::string("Cannot open a window: ") + SDL_GetError() + ".";
        msg += driverChosen ? std::string(" (SDL_VIDEODRIVER is '") + driver + "'.)" : noDisplay;
        throw SdlDisplayError(msg);
    }
    // SDL falls back to drivers without any window when it finds no display; nobody would see the game.
    std::string current = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!driverChosen && (current == "offscreen" || current == "dummy" || current == "evdev")) {
        // The destructor does not run when the constructor throws, so SDL's subsystems are shut
        // down by hand here and in the failures below.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
        throw SdlDisplayError("Cannot open a window." + noDisplay);
    }
    videoStarted_ = true;
    // IMG_Init returns the formats it could start. A failure does not stop the host; it only means
    // there is no IMG_Quit to call later.
    imageStarted_ = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;

    Uint32 flags = SDL_WINDOW_SHOWN;
    if (options_.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options_.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.hidden) flags = (flags & ~Uint32(SDL_WINDOW_SHOWN)) | SDL_WINDOW_HIDDEN;
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(options_.width, 1), std::max(options_.height, 1), flags);
    if (!window_) {
        // The text is copied first because the clean-up calls may replace SDL's last error.
        std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
        videoStarted_ = false;
        throw SdlDisplayError("Cannot open a window: " + why);
    }
    Uint32 rflags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    if (options_.vsync) rflags |= SDL_RENDERER_PRESENTVSYNC;
    renderer_ = SDL_CreateRenderer(window_, -1, rflags);
    // Without an accelerated renderer the software one is tried. It is not asked for vsync, so the
    // pace then rests on Run's cap.
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        std::string why = SDL_GetError();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
        videoStarted_ = false;
        throw SdlDisplayError("Cannot draw in the window: " + why);
    }
    // options_.engine is moved from here and must not be read afterwards.
    engine_ = std::make_unique<Engine>(std::move(options_.engine));
    drawer_ = std::make_unique<SdlRenderer>(renderer_, *engine_);
    if (options_.sound) {
        auto device = std::make_unique<SdlAudio>(engine_->log());
        // The engine's AudioSystem takes ownership below. audio_ is a plain pointer for SetPaused,
        // valid only as long as the engine keeps the device.
        audio_ = device.get();
        engine_->System<AudioSystem>().SetBackend(std::move(device));
    }
    UpdateScreen();
}

SdlHost::~SdlHost() {
    if (lastFrame_) SDL_FreeSurface(lastFrame_);
    // Order matters: the drawer was built on the engine and the renderer, so it goes first. The
    // engine follows, taking the sound device with it, and the renderer goes before its window.
    drawer_.reset();
    engine_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (imageStarted_) IMG_Quit();
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
}

void SdlHost::UpdateScreen() {
    int ow = 0, oh = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    SDL_GetWindowSize(window_, &ww, &wh);
    Screen& screen = Screen::Of(*engine_);
    screen.SetSize(ow, oh);
    // Pixels per window point: an output 1080 wide in a 540-point window gives 2. The display's
    // dpi is scaled alike, so the assumed 96 becomes 192.
    float scale = ww > 0 ? float(ow) / float(ww) : 1.f;
    float ddpi = 0;
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) != 0) ddpi = 96;
    screen.SetDensity(ddpi * scale, scale);
}

// SDL counts y down from the top, the model up from the bottom. With a 540 x 960 window and a 1080
// x 1920 output, (100, 60) becomes (200, 1800).
Vec2 SdlHost::WindowToScreen(float x, float y) const {
    int ow = 0, oh = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    SDL_GetWindowSize(window_, &ww, &wh);
    float sx = ww > 0 ? float(ow) / float(ww) : 1.f, sy = wh > 0 ? float(oh) / float(wh) : 1.f;
    return {x * sx, float(oh) - y * sy};
}

// Maps SDL's arbitrary finger ids to small pointer numbers. If fingers 0 and 1 are down and 0
// lifts, the other stays 1 and the next finger gets 0.
int SdlHost::FingerSlot(SDL_FingerID id, bool allocate) {
    if (auto it = fingers_.find(id); it != fingers_.end()) return it->second;
    // Only a finger going down may claim a number; a move or lift of an unknown finger gets -1,
    // and HandleEvent drops it.
    if (!allocate) return -1;
    // The lowest free number, so the first finger down is pointer 0 as the mouse would be.
    int slot = 0;
    while (std::any_of(fingers_.begin(), fingers_.end(), [slot](auto& f) { return f.second == slot; }))
        ++slot;
    fingers_[id] = slot;
    return slot;
}

void SdlHost::SetPaused(bool paused) {
    // Minimizing can report a lost focus as well, and both ask for a pause. Only a real change
    // reaches the sound and the engine.
    if (paused == paused_) return;
    paused_ = paused;
    if (audio_) audio_->SetPaused(paused);
    engine_->ApplicationPause(paused);
}

void SdlHost::HandleEvent(const SDL_Event& e) {
    InputSystem& input = InputSystem::Of(*engine_);
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            SetPaused(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            SetPaused(false);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    UpdateScreen();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    SetPaused(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    SetPaused(false);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    // Separate from paused_: a window that merely lost focus is still drawn, while
                    // a minimized one makes Run wait.
                    minimized_ = true;
                    SetPaused(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    // This only lets Run draw again; the pause ends when focus or the foreground
                    // returns.
                    minimized_ = false;
                    UpdateScreen();
                    break;
                case SDL_WINDOWEVENT_LEAVE:
                    // A point far off the screen, so that the mouse no longer rests over anything
                    // in the game.
                    input.PushPointerMove({-1e6f, -1e6f}, 0, false);
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEMOTION:
            // SDL also reports touches as mouse events. These are skipped because the finger cases
            // handle the touch itself, and a tap would otherwise count twice.
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                input.PushPointerMove(WindowToScreen(float(e.motion.x), float(e.motion.y)), 0, false);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                Vec2 p = WindowToScreen(float(e.button.x), float(e.button.y));
                if (e.type == SDL_MOUSEBUTTONDOWN)
                    input.PushPointerDown(p, 0, false);
                else
                    input.PushPointerUp(p, 0, false);
            }
            break;
        case SDL_MOUSEWHEEL:
            if (e.wheel.which != SDL_TOUCH_MOUSEID) {
                int mx = 0, my = 0;
                SDL_GetMouseState(&mx, &my);
                // With a flipped wheel direction SDL delivers the values with opposite sign; the
                // factor turns them back.
                float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
                input.PushScroll(WindowToScreen(float(mx), float(my)),
                                 Vec2{e.wheel.preciseX, e.wheel.preciseY} * flip);
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int ow = 0, oh = 0;
            SDL_GetRendererOutputSize(renderer_, &ow, &oh);
            // Finger positions are 0..1 across the window.
            Vec2 p{e.tfinger.x * float(ow), float(oh) - e.tfinger.y * float(oh)};
            int slot = FingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (slot < 0) break;
            if (e.type == SDL_FINGERDOWN)
                input.PushPointerDown(p, slot, true);
            else if (e.type == SDL_FINGERMOTION)
                input.PushPointerMove(p, slot, true);
            else {
                // The number is released after the lift has been sent, so the next finger can take
                // it.
                input.PushPointerUp(p, slot, true);
                fingers_.erase(e.tfinger.fingerId);
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key repeats its down event in SDL; the engine gets just the first.
            if (e.key.repeat) break;
            std::string name = SdlKeyNames::Name(e.key.keysym.sym);
            if (name.empty()) break;
            if (e.type == SDL_KEYDOWN)
                input.PushKeyDown(name);
            else
                input.PushKeyUp(name);
            break;
        }
        default:
            break;
    }
}

void SdlHost::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
    if (engine_->QuitRequested()) quit_ = true;
}

void SdlHost::Frame(double dt, bool final) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    bool capture = options_.keepEveryFrame || (final && !options_.screenshot.empty());
    // The capture happens inside the draw callback, before SDL_RenderPresent, because the back
    // buffer's contents are not defined after presenting. It is limited to the frames that need
    // it, as reading pixels back is slow.
    engine_->Frame(dt, [&] {
        drawer_->Draw(w, h);
        if (capture) {
            if (lastFrame_) SDL_FreeSurface(lastFrame_);
            lastFrame_ = drawer_->Capture();
        }
    });
    SDL_RenderPresent(renderer_);
    ++framesDrawn_;
}

bool SdlHost::StepFrame(double dt) {
    PumpEvents();
    // framesDrawn_ counts finished frames: with frames = 3, the third call sees 2 + 1 >= 3 and is
    // the final one.
    bool final = quit_ || (options_.frames > 0 && framesDrawn_ + 1 >= options_.frames);
    Frame(dt, final);
    if (final) quit_ = true;
    return !quit_;
}

int SdlHost::Run() {
    Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    // The first frame has no earlier one to measure, so it assumes a sixtieth of a second unless
    // the step is fixed.
    double dt = options_.fixedStep > 0 ? options_.fixedStep : 1.0 / 60.0;
    while (true) {
        PumpEvents();
        if (minimized_ && !quit_) {
            // With a null event SDL only waits, and what arrives stays queued for PumpEvents.
            // Resetting last keeps the minimized time out of the next measured step.
            SDL_WaitEventTimeout(nullptr, 100);  // nothing to draw; wait for the window to come back
            last = SDL_GetPerformanceCounter();
            continue;
        }
        bool final = quit_ || (options_.frames > 0 && framesDrawn_ + 1 >= options_.frames);
        Frame(dt, final);
        if (final) break;
        Uint64 now = SDL_GetPerformanceCounter();
        double took = double(now - last) / double(freq);
        if (options_.maxFps > 0 && options_.fixedStep <= 0) {  // a fixed step runs as fast as it draws
            double budget = 1.0 / options_.maxFps;
            if (took < budget) {
                std::this_thread::sleep_for(std::chrono::duration<double>(budget - took));
                // The sleep may overshoot, so the clock is read again and dt gets the real length.
                // At 60 fps the budget is about 16.7 ms, so a frame of 10 ms sleeps some 6.7.
                now = SDL_GetPerformanceCounter();
                took = double(now - last) / double(freq);
            }
        }
        dt = options_.fixedStep > 0 ? options_.fixedStep : took;
        last = now;
    }
    quit_ = true;
    // Sent after the final frame; the screenshot below uses the surface that frame already
    // captured.
    engine_->ApplicationQuit();
    if (!options_.screenshot.empty()) {
        std::string error;
        if (!SaveScreenshot(options_.screenshot, error)) {
            engine_->log().Errorf("Cannot save the screenshot {}: {}", options_.screenshot.string(), error);
            return 1;
        }
        engine_->log().Infof("Screenshot saved to {}", options_.screenshot.string());
    }
    return 0;
}

bool SdlHost::SaveScreenshot(const std::filesystem::path& file, std::string& error) const {
    return SdlRenderer::SavePng(lastFrame_, file, error);
}

}  // namespace tapfall::engine
