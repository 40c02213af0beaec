#pragma once
// The splash scene's one behaviour: once its first frame has been drawn, the start menu scene "main"
// loads.
#include "engine/Component.h"
#include "engine/Task.h"

namespace tapfall {

class Splash : public engine::Component {
  public:
    static constexpr const char* kNextScene = "main";
    void Start() override;

  private:
    engine::Task CRSplash();
};

}  // namespace tapfall
