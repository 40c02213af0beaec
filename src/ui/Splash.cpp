/*
 * Start only launches the sequence; the scene load itself waits for the frame's end.
 */
#include "ui/Splash.h"

#include "engine/Engine.h"

namespace tapfall {

void Splash::Start() {
    StartSequence(CRSplash());
}

engine::Task Splash::CRSplash() {
    co_await engine::EndOfFrame();
    GetEngine().LoadScene(kNextScene);
}

}  // namespace tapfall
